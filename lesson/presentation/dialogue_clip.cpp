/*
 * Drives a talking clip from a data table: one script per frame of interest calls runFrame, which
 * wires buttons, poses the speakers and ends the clip. The forward and back buttons, and play in
 * wiring A, move through playFrom, which keeps the playhead from passing the end frame, where the
 * page is resumed if the data asks for it. The glossary stops and restarts the same clip from
 * outside through freezeVideo and resumeVideo.
 */
#include "lesson/presentation/dialogue_clip.h"

#include <algorithm>
#include <set>
#include <string>

#include "lesson/presentation/presentation.h"

namespace lesson {

using content::ClipEnd;
using content::DialogueClipData;
using content::Wiring;
using rt::Frame;

DialogueClip::DialogueClip(rt::Clip& clip, const DialogueClipData& data) : clip_(clip), data_(data) {}

// Speakers are numbered from 1 and stored from 0. Also null when the named child is absent at the
// moment or is not a clip, so callers test it.
rt::Clip* DialogueClip::speaker(int number) const {
  if (!data_.hasSpeaker(number)) return nullptr;
  return dynamic_cast<rt::Clip*>(clip_.childByName(data_.speakers[static_cast<size_t>(number - 1)]));
}

void DialogueClip::runFrame(Frame frame) {
  if (frame == data_.wiringFrame()) wire();
  // The list is in frame order: the frame's cues sit together, in running order.
  auto first = std::lower_bound(data_.cues.begin(), data_.cues.end(), frame,
                                [](const content::TalkCue& c, Frame f) { return c.frame < f; });
  // Needs the cue list sorted by frame. With cues on 10, 40, 40 and 90, frame 40 starts at the
  // first 40 and stops at 90, so both its cues run.
  for (auto it = first; it != data_.cues.end() && it->frame == frame; ++it) {
    if (rt::Clip* s = speaker(it->speaker)) s->gotoAndStop(it->pose);
  }
  if (frame == data_.endFrame) endStep();
}

void DialogueClip::wire() {
  struct Control {
    std::string_view button;
    std::string_view key;
    void (DialogueClip::*run)();
  };
  const Control controls[] = {
      {"adelantar_btn", "adelantarVIDEO", &DialogueClip::adelantarVIDEO},
      {data_.backButton, "reinicioVIDEO", &DialogueClip::reinicioVIDEO},
      {"parar_btn", "pararVIDEO", &DialogueClip::pararVIDEO},
      {"avanzar_btn", "avanzarVIDEO", &DialogueClip::avanzarVIDEO},
  };
  // The handlers hold a reference that yields null once the clip is gone, and look the behaviour
  // up at each click, so a button that outlives the clip does nothing.
  rt::Ref<rt::Clip> self(&clip_);
  for (const Control& c : controls) {
    rt::DisplayObject* button = rt::findPath(clip_, c.button);
    if (!button) continue;
    // The same key again (the wiring frame entered once more) adds nothing.
    button->addListener(rt::Event::Click, c.key, [self, run = c.run](const rt::PointerEvent&) {
      rt::Clip* clip = self.get();
      if (auto* b = clip ? clip->behaviour<DialogueClip>() : nullptr) (b->*run)();
    });
  }
}

// Whether the page resumes before or after the clip stops comes from the data. StopOnly leaves the
// page as it stands.
void DialogueClip::endStep() {
  switch (data_.end) {
    case ClipEnd::ResumePageThenStop:
      resumePage(clip_);
      clip_.stop();
      break;
    case ClipEnd::StopThenResumePage:
      clip_.stop();
      resumePage(clip_);
      break;
    case ClipEnd::StopOnly:
      clip_.stop();
      break;
  }
}

void DialogueClip::resetPoses() {
  for (int n : data_.poseResetOrder) {
    if (rt::Clip* s = speaker(n)) s->gotoAndStop(1);
  }
}

// With E at 300, a jump on from 250 aims at 350 and enters 300, so the end step still runs. Made
// again on 300, it only stops, and the page is not resumed twice.
void DialogueClip::playFrom(Frame target) {
  const Frame end = data_.endFrame;
  if (target >= end) {
    if (clip_.currentFrame() >= end) {
      clip_.stop();  // already on E: it stays, the end step has run on arrival
    } else {
      clip_.gotoAndPlay(end);  // enters E: its end step runs
    }
    return;
  }
  clip_.gotoAndPlay(target);  // before frame 1 lands on 1
}

void DialogueClip::adelantarVIDEO() {
  playFrom(clip_.currentFrame() + 100);
  // Comes after the jump, so the speakers end on pose 1 even if the landing frame's cues posed
  // them.
  if (data_.jumpsResetPoses) resetPoses();
}

void DialogueClip::reinicioVIDEO() {
  // The data picks the order: reset first lets the landing frame's cues pose the speakers
  // afterwards, while reset last leaves them on pose 1.
  bool posesFirst = data_.backResetsPosesFirst;
  if (posesFirst && data_.jumpsResetPoses) resetPoses();
  playFrom(clip_.currentFrame() - 100);
  if (!posesFirst && data_.jumpsResetPoses) resetPoses();
}

void DialogueClip::pararVIDEO() {
  stopAllSounds(clip_);
  // Wiring A resets the poses before it halts the clip on its current frame; the other wiring
  // stops the clip first.
  if (data_.wiring == Wiring::A) {
    if (data_.pauseResetsPoses) resetPoses();
    freeze();
  } else {
    clip_.stop();
    if (data_.pauseResetsPoses) resetPoses();
  }
}

// Wiring A plays on from the next frame, so from the frame before E it enters E and its end step
// runs. The other wiring plays on from the current frame.
void DialogueClip::avanzarVIDEO() {
  if (data_.wiring == Wiring::A) {
    playFrom(clip_.currentFrame() + 1);
  } else {
    playOn();
  }
}

void DialogueClip::freeze() { clip_.gotoAndStop(clip_.currentFrame()); }

void DialogueClip::playOn() {
  if (clip_.currentFrame() >= data_.endFrame) {
    clip_.stop();  // playing on from E would run past the end step
    return;
  }
  clip_.gotoAndPlay(clip_.currentFrame());
}

void bindDialogueClip(rt::Clip& clip, const DialogueClipData& data) {
  auto& behaviour = clip.attach<DialogueClip>(clip, data);
  // A set, because the wiring frame, the end frame and several cues may share a frame: each frame
  // gets one script, and runFrame orders the steps within it.
  std::set<Frame> frames{data.wiringFrame(), data.endFrame};
  for (const auto& cue : data.cues) frames.insert(cue.frame);
  for (Frame f : frames) clip.setFrameScript(f, [&behaviour, f] { behaviour.runFrame(f); });
}

std::vector<rt::Addressed> dialogueClipAddresses(const DialogueClipData& data) {
  std::vector<rt::Addressed> out;
  const Frame wiring = data.wiringFrame();
  // These names must match the buttons that wire looks up, since wire passes over a missing one
  // without a message.
  for (std::string_view button : {std::string_view("adelantar_btn"), data.backButton, std::string_view("parar_btn"),
                                  std::string_view("avanzar_btn")}) {
    out.push_back(rt::needsInstanceAt(std::string(button), wiring));
  }
  for (int n = 1; n <= 2; ++n) {
    if (data.hasSpeaker(n)) out.push_back(rt::needsInstanceAt(std::string(data.speakers[static_cast<size_t>(n - 1)]), wiring));
  }
  out.push_back(rt::needsFrame(data.endFrame));
  return out;
}

void registerDialogueClip(rt::BehaviourRegistry& registry, const DialogueClipData& data) {
  registry.add(pageFile(data.page), std::string(data.className),
               [&data](rt::Clip& clip, const rt::BindContext&) { bindDialogueClip(clip, data); },
               dialogueClipAddresses(data));
}

void registerSpeakerClass(rt::BehaviourRegistry& registry, std::string_view page, std::string_view className) {
  registry.add(pageFile(page), std::string(className), [](rt::Clip& clip, const rt::BindContext&) {
    clip.setFrameScript(1, [&clip] { clip.stop(); });
  });
}

void freezeVideo(rt::Clip& video) {
  if (auto* d = video.behaviour<DialogueClip>()) {
    d->freeze();
  } else {
    video.gotoAndStop(video.currentFrame());
  }
}

void resumeVideo(rt::Clip& video) {
  if (auto* d = video.behaviour<DialogueClip>()) {
    d->playOn();
  } else {
    video.gotoAndPlay(video.currentFrame());
  }
}

}  // namespace lesson
