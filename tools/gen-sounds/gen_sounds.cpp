// Writes a placeholder sound for every sound name the content files use, so
// that the pages are heard until the course's own recordings replace them.
//
//   gen-sounds ASSETS_DIR OUT_DIR
//
// Each sound becomes OUT_DIR/NAME.ogg (Ogg Vorbis, mono, 24 kHz), as long as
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
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen-sounds ASSETS_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path assets = argv[1];
  const fs::path outDir = argv[2];
  const auto uses = soundUses(assets);
  int index = 0;
  int failed = 0;
  for (const auto& [name, spans] : uses) {
    // Neighbours in name order (the sounds of one page) a fifth apart, over
    // three octaves; each round of the octaves has a rhythm of its own, so
    // no two sounds are alike.
    const int step = (index * 7) % 36;
    const int round = index / 36;
    ++index;
    const double pitch = kLowestPitch * std::pow(2.0, step / 12.0);
    auto longest = std::max_element(spans.begin(), spans.end(),
                                    [](const Use& a, const Use& b) { return a.frames < b.frames; });
    const content::DialogueClipData* clip = content::findDialogueClip(longest->page, longest->className);
    std::vector<float> samples = clip && !clip->cues.empty()
                                     ? dialogueSound(longest->frames, longest->first, *clip)
                                     : phraseSound(longest->frames, pitch, 100 + 50 * round, 250 + 50 * round);
    fs::path file = outDir / (name + ".ogg");
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!gensounds::writeOgg(file, samples, kRate, name)) {
      std::fprintf(stderr, "gen-sounds: cannot write %s\n", file.c_str());
      ++failed;
    }
  }
  std::printf("gen-sounds: %zu sounds in %s\n", uses.size(), outDir.c_str());
  return failed == 0 ? 0 : 1;
}
