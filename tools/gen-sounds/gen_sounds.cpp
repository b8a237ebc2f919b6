// Fills the sounds folder: every sound name the content files use is taken
// from the course's recordings folder when it holds it, and is a placeholder
// otherwise, so that the pages are heard until every recording is there.
//
//   gen-sounds ASSETS_DIR OUT_DIR WRITTEN_FILE MISSING_FILE [RECORDINGS_DIR]
//
// A recording RECORDINGS_DIR/NAME.ogg (or .wav; the .ogg when both are there)
// is copied into OUT_DIR as it is. WRITTEN_FILE records what this tool wrote
// into OUT_DIR: a file it did not write is never replaced or removed, and is
// named in one line. MISSING_FILE lists the names without a recording.
//
// A placeholder is OUT_DIR/NAME.ogg (Ogg Vorbis, mono, 24 kHz), as long as
// the longest span that plays it. A dialogue clip's sound is a short tone
// burst on each of its talk cues, one pitch per speaker, silence between, so a
// listener hears who speaks when; every other sound (curtains, speaker-button
// phrases, feedback, listening clips) is a run of bursts at a pitch of its
// own: a phrase of up to three seconds one held tone, a longer sound (a
// curtain, a listening clip) a run of bursts whose rhythm is its own too.

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "content/dialogue_clip.h"
#include "tools/gen-sounds/ogg_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 24000;
constexpr double kFps = 24.0;
constexpr int kSamplesPerFrame = static_cast<int>(kRate / kFps);
// The two speakers of a dialogue, low and high; every other sound is pitched
// above them.
constexpr double kSpeakerPitch[2] = {196.0, 262.0};
constexpr double kLowestPitch = 330.0;
constexpr int kHeldUpToFrames = 72;

struct Use {
  std::string page;       // "L1P2"; the file's stem
  std::string className;  // the symbol that carries the sound
  int frames = 0;         // the span's length
  int first = 1;          // the span's first frame on the symbol's timeline
};

// Every sound name with the spans that play it, from every content file under
// root except the tests' own.
std::map<std::string, std::vector<Use>> soundUses(const fs::path& root) {
  std::map<std::string, std::vector<Use>> uses;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
    if (fs::relative(entry.path(), root).begin()->string() == "test") continue;
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str())) {
      std::fprintf(stderr, "gen-sounds: cannot read %s\n", file.c_str());
      continue;
    }
    for (pugi::xml_node symbol : doc.child("content").children("symbol")) {
      for (pugi::xml_node sound : symbol.children("sound")) {
        int first = sound.attribute("first").as_int(1);
        int last = sound.attribute("last").as_int(first);
        uses[sound.attribute("name").value()].push_back(
            {file.stem().string(), symbol.attribute("class").value(), std::max(1, last - first + 1), first});
      }
    }
  }
  return uses;
}

// A tone burst with soft edges added into samples from `at` for `length`.
void burst(std::vector<float>& samples, std::size_t at, std::size_t length, double pitch, double level) {
  const std::size_t ramp = std::min<std::size_t>(length / 4, kRate / 200);
  for (std::size_t i = 0; i < length && at + i < samples.size(); ++i) {
    double edge = 1.0;
    if (i < ramp) edge = static_cast<double>(i) / ramp;
    if (length - i < ramp) edge = static_cast<double>(length - i) / ramp;
    samples[at + i] += static_cast<float>(level * edge * std::sin(2 * std::numbers::pi * pitch * i / kRate));
  }
}

// Bursts on the talk cues (pose other than 1) of a dialogue clip; each lasts
// until the speaker's next cue, at most five frames, with a gap before it.
std::vector<float> dialogueSound(int frames, int first, const content::DialogueClipData& clip) {
  std::vector<float> samples(static_cast<std::size_t>(frames) * kSamplesPerFrame, 0.0f);
  const auto& cues = clip.cues;
  for (std::size_t i = 0; i < cues.size(); ++i) {
    const content::TalkCue& cue = cues[i];
    if (cue.pose == 1 || cue.speaker < 1 || cue.speaker > 2) continue;
    int length = 5;
    for (std::size_t j = i + 1; j < cues.size(); ++j) {
      if (cues[j].speaker == cue.speaker && cues[j].frame > cue.frame) {
        length = std::min(length, cues[j].frame - cue.frame);
        break;
      }
    }
    std::size_t at = static_cast<std::size_t>(std::max(0, cue.frame - first)) * kSamplesPerFrame;
    std::size_t n = static_cast<std::size_t>(length) * kSamplesPerFrame - kSamplesPerFrame / 2;
    burst(samples, at, n, kSpeakerPitch[cue.speaker - 1], 0.5);
  }
  return samples;
}

// A held tone through the span, or, over a span of more than three seconds,
// bursts of `on` ms every `period` ms; the last 100 ms are silent.
std::vector<float> phraseSound(int frames, double pitch, int on, int period) {
  std::vector<float> samples(static_cast<std::size_t>(frames) * kSamplesPerFrame, 0.0f);
  const std::size_t tail = std::min<std::size_t>(kRate / 10, samples.size() / 4);
  if (frames <= kHeldUpToFrames) {
    burst(samples, 0, samples.size() - tail, pitch, 0.5);
    return samples;
  }
  const std::size_t onSamples = static_cast<std::size_t>(kRate) * on / 1000;
  const std::size_t step = static_cast<std::size_t>(kRate) * period / 1000;
  for (std::size_t at = 0; at + onSamples + tail <= samples.size(); at += step) burst(samples, at, onSamples, pitch, 0.5);
  return samples;
}

// A content hash of a file's bytes (FNV-1a, 64 bits), or nothing when it
// cannot be read: what tells a file the build wrote from one put in its place.
std::optional<std::uint64_t> fileHash(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::uint64_t h = 0xcbf29ce484222325ull;
  std::vector<char> buffer(1 << 16);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      h = (h ^ static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)])) * 0x100000001b3ull;
    }
  }
  if (in.bad()) return std::nullopt;
  return h;
}

// An Ogg file whose comment header marks it as a placeholder of this tool's.
bool placeholderOgg(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head.starts_with("OggS") &&
         head.find("COMMENT=" + std::string(gensounds::kPlaceholderComment)) != std::string::npos;
}

// The files the build wrote into the sounds folder, by path relative to it,
// with the hash of what it wrote: one "HASH PATH" line each.
using Written = std::map<std::string, std::uint64_t>;

Written readWritten(const fs::path& file) {
  Written written;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    written[line.substr(space + 1)] = std::strtoull(line.substr(0, space).c_str(), nullptr, 16);
  }
  return written;
}

bool writeWritten(const fs::path& file, const Written& written) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const fs::path next = file.string() + ".new";
  {
    std::ofstream out(next);
    for (const auto& [path, hash] : written) out << std::hex << hash << ' ' << path << '\n';
    if (!out) return false;
  }
  fs::rename(next, file, ec);
  return !ec;
}

// A name the client would play: a relative path that stays inside its folder.
bool insideFolder(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  for (const fs::path& part : fs::path(name)) {
    if (part == "..") return false;
  }
  return true;
}

bool isFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The sounds folder and what the build wrote into it: a file the build did
// not write (or that was changed since) is never replaced or removed.
class SoundsFolder {
 public:
  SoundsFolder(fs::path out, fs::path writtenFile)
      : out_(std::move(out)), writtenFile_(std::move(writtenFile)), before_(readWritten(writtenFile_)) {}

  // True when `file` is absent, holds what the build last wrote there, or is
  // a placeholder.
  bool ours(const fs::path& file) const {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) return true;
    if (!isFile(file)) return false;
    auto it = before_.find(relative(file));
    if (it != before_.end()) {
      std::optional<std::uint64_t> hash = fileHash(file);
      if (hash && *hash == it->second) return true;
    }
    return file.extension() == ".ogg" && placeholderOgg(file);
  }

  // Writes `file` through `write` and records what it holds.
  bool put(const fs::path& file, const std::function<bool(const fs::path&)>& write) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!write(file)) return false;
    std::optional<std::uint64_t> hash = fileHash(file);
    if (!hash) return false;
    now_[relative(file)] = *hash;
    return true;
  }

  // Removes a file of the build's own (what it wrote last time, or a
  // placeholder an earlier build left unrecorded) that it has not written
  // this time.
  void drop(const fs::path& file) {
    std::error_code ec;
    if (now_.count(relative(file)) == 0 && ours(file)) fs::remove(file, ec);
  }

  // Drops what was written last time for names no longer written, and keeps
  // the record of this time's files.
  bool finish() {
    for (const auto& entry : before_) drop(out_ / entry.first);
    return writeWritten(writtenFile_, now_);
  }

 private:
  std::string relative(const fs::path& file) const { return file.lexically_relative(out_).generic_string(); }

  fs::path out_;
  fs::path writtenFile_;
  Written before_;
  Written now_;
};

std::vector<float> placeholder(const std::vector<Use>& spans, int index) {
  // Neighbours in name order (the sounds of one page) a fifth apart, over
  // three octaves; each round of the octaves has a rhythm of its own, so no
  // two sounds are alike.
  const int step = (index * 7) % 36;
  const int round = index / 36;
  const double pitch = kLowestPitch * std::pow(2.0, step / 12.0);
  auto longest = std::max_element(spans.begin(), spans.end(),
                                  [](const Use& a, const Use& b) { return a.frames < b.frames; });
  const content::DialogueClipData* clip = content::findDialogueClip(longest->page, longest->className);
  return clip && !clip->cues.empty() ? dialogueSound(longest->frames, longest->first, *clip)
                                     : phraseSound(longest->frames, pitch, 100 + 50 * round, 250 + 50 * round);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: gen-sounds ASSETS_DIR OUT_DIR WRITTEN_FILE MISSING_FILE [RECORDINGS_DIR]\n");
    return 2;
  }
  const fs::path assets = argv[1];
  const fs::path outDir = argv[2];
  const fs::path missingFile = argv[4];
  const fs::path recordings = argc == 6 ? fs::path(argv[5]) : fs::path();
  const auto uses = soundUses(assets);
  SoundsFolder folder(outDir, argv[3]);
  std::vector<std::string> missing;
  int index = 0;
  int failed = 0;
  int recorded = 0;
  int placeholders = 0;
  int kept = 0;
  for (const auto& [name, spans] : uses) {
    const int at = index++;
    if (!insideFolder(name)) {
      std::printf("gen-sounds: the sound name \"%s\" leaves the sounds folder; skipped\n", name.c_str());
      continue;
    }
    // The recording of a name, the Ogg before the WAV, as the client looks for them.
    fs::path recording;
    if (!recordings.empty()) {
      const fs::path ogg = recordings / (name + ".ogg");
      const fs::path wav = recordings / (name + ".wav");
      if (isFile(ogg) && isFile(wav)) {
        std::printf("gen-sounds: the recordings hold both %s and %s for %s; the .ogg is used\n", ogg.c_str(),
                    wav.c_str(), name.c_str());
      }
      recording = isFile(ogg) ? ogg : isFile(wav) ? wav : fs::path();
    }
    if (recording.empty()) missing.push_back(name);
    const fs::path ogg = outDir / (name + ".ogg");
    const fs::path wav = outDir / (name + ".wav");
    const fs::path file = recording.extension() == ".wav" ? wav : ogg;
    // A file of this name that someone else put there stays, and is what plays.
    bool foreign = false;
    for (const fs::path& f : {ogg, wav}) {
      if (folder.ours(f)) continue;
      std::printf("gen-sounds: %s was not written by the build; it stays as it is, and nothing is written for %s\n",
                  f.c_str(), name.c_str());
      foreign = true;
    }
    if (foreign) {
      ++kept;
      continue;
    }
    folder.drop(file == ogg ? wav : ogg);
    bool written = false;
    if (!recording.empty()) {
      ++recorded;
      written = folder.put(file, [&](const fs::path& to) {
        std::error_code ec;
        return fs::copy_file(recording, to, fs::copy_options::overwrite_existing, ec);
      });
    } else {
      ++placeholders;
      const std::vector<float> samples = placeholder(spans, at);
      written = folder.put(file, [&](const fs::path& to) { return gensounds::writeOgg(to, samples, kRate, name); });
    }
    if (!written) {
      std::fprintf(stderr, "gen-sounds: cannot write %s\n", file.c_str());
      ++failed;
    }
  }
  if (!folder.finish()) {
    std::fprintf(stderr, "gen-sounds: cannot write %s\n", argv[3]);
    ++failed;
  }
  std::ofstream out(missingFile);
  for (const std::string& name : missing) out << name << '\n';
  out.close();
  if (!out) {
    std::fprintf(stderr, "gen-sounds: cannot write %s\n", missingFile.c_str());
    ++failed;
  }
  const std::string from = recordings.empty() ? std::string("no recordings folder named")
                                              : std::to_string(recorded) + " from the recordings in " +
                                                    recordings.string();
  const std::string left = kept ? ", " + std::to_string(kept) + " left as found" : std::string();
  std::printf("gen-sounds: %zu sounds in %s: %s, %d placeholders%s; names without a recording in %s\n", uses.size(),
              outDir.c_str(), from.c_str(), placeholders, left.c_str(), missingFile.c_str());
  return failed == 0 ? 0 : 1;
}
