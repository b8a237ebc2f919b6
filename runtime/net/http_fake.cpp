/*
 * Stands in for a network transport: accepted requests are recorded, and an outcome scripted for
 * one of them waits until enough pump calls have passed, then goes to finish. An id stays in live_
 * from its accepted start until it is finished or cancelled, and only a live transfer can be given
 * an outcome. Callers pick a request by its position in sent_.
 */
#include <algorithm>

#include "runtime/net/http.h"

namespace rt {

bool FakeHttp::isLive(std::size_t index) const {
  if (index >= sent_.size()) return false;
  return std::find(live_.begin(), live_.end(), sent_[index].id) != live_.end();
}

void FakeHttp::schedule(std::size_t index, HttpTransferResult result, unsigned afterPolls) {
  if (!isLive(index)) return;
  scheduled_.push_back(Scheduled{sent_[index].id, afterPolls, std::move(result)});
}

void FakeHttp::reply(std::size_t index, std::string body, long status, unsigned afterPolls) {
  HttpTransferResult r;
  r.completed = true;
  r.status = status;
  r.body = std::move(body);
  schedule(index, std::move(r), afterPolls);
}

void FakeHttp::failTransfer(std::size_t index, std::string reason, unsigned afterPolls) {
  HttpTransferResult r;
  r.reason = std::move(reason);
  schedule(index, std::move(r), afterPolls);
}

void FakeHttp::failSecurity(std::size_t index, unsigned afterPolls) {
  HttpTransferResult r;
  r.reason = "certificate not trusted";
  r.securityFailure = true;
  schedule(index, std::move(r), afterPolls);
}

bool FakeHttp::startTransfer(const HttpTransferRequest& request) {
  // A refused start leaves no entry in sent_, so it takes up no index.
  if (refuseStarts_ > 0) {
    --refuseStarts_;
    return false;
  }
  sent_.push_back(Sent{request.id, request.url, request.headers, request.body});
  live_.push_back(request.id);
  return true;
}

void FakeHttp::cancelTransfer(std::uint64_t id) {
  // Waiting outcomes go too and finish is not called; the sent_ entry stays, so later indexes
  // still hold.
  live_.erase(std::remove(live_.begin(), live_.end(), id), live_.end());
  scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(),
                                  [&](const Scheduled& s) { return s.id == id; }),
                   scheduled_.end());
}

void FakeHttp::pump() {
  // Due outcomes are moved out before finish runs, so code reached from it can change scheduled_
  // without breaking this loop. With afterPolls 2, two pumps count down and the third delivers.
  std::vector<Scheduled> due;
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (it->pollsLeft == 0) {
      due.push_back(std::move(*it));
      it = scheduled_.erase(it);
    } else {
      --it->pollsLeft;
      ++it;
    }
  }
  for (Scheduled& s : due) {
    // One outcome per transfer: a second scheduled outcome is dropped.
    if (std::find(live_.begin(), live_.end(), s.id) == live_.end()) continue;
    live_.erase(std::remove(live_.begin(), live_.end(), s.id), live_.end());
    finish(s.id, std::move(s.result));
  }
}

}  // namespace rt
