#pragma once
// The small services that the core reads through narrow interfaces, each with
// a twin for tests: the app clock, the calendar, the URL opener and exit.
// The core never reads the wall clock itself.

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the application started.
  virtual std::uint64_t millis() const = 0;
};

// A clock that moves only when told to; tests and the headless driver use it.
class ManualClock final : public Clock {
 public:
  std::uint64_t millis() const override { return now_; }
  void advance(std::uint64_t ms) { now_ += ms; }
  void set(std::uint64_t ms) { now_ = ms; }

 private:
  std::uint64_t now_ = 0;
};

struct DateTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Calendar {
 public:
  virtual ~Calendar() = default;
  // Local date and time.
  virtual DateTime now() const = 0;
};

class FixedCalendar final : public Calendar {
 public:
  DateTime when;
  DateTime now() const override { return when; }
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Shows the address in the system browser; false when it could not.
  virtual bool open(const std::string& url) = 0;
};

class RecordingUrlOpener final : public UrlOpener {
 public:
  std::vector<std::string> opened;
  bool open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

class AppExit {
 public:
  virtual ~AppExit() = default;
  // Asks the application to quit; the front end ends after the current step
  // and handles no further input event.
  virtual void quit() = 0;
  // True once quit() has been called.
  virtual bool requested() const = 0;
};

class RecordingExit final : public AppExit {
 public:
  int quits = 0;
  void quit() override { ++quits; }
  bool requested() const override { return quits > 0; }
};

}  // namespace rt
