/*
 * Runs the pages where the student types answers, from registration to judging.
 * registerWrittenPages puts a binder for each page in the registry; bindWrittenPage then binds the
 * page frame and attaches the flow that the table names. A flow works from frame scripts: reaching
 * a waiting frame wires the check button, a click judges fields through WrittenFlowBase::judge,
 * and the outcome starts feedback clips and may move the page. Flows and handlers hold references
 * into the content tables, which must outlive them.
 */
#include "lesson/written/written_pages.h"

#include <algorithm>

#include "lesson/presentation/dialogue_clip.h"
#include "lesson/presentation/presentation.h"
#include "lesson/written/feedback_clips.h"
#include "runtime/base/log.h"

namespace lesson {

namespace {

using content::WrittenFlow;

// Sizes the vectors indexed by item number: items 1, 2 and 4 give 4, and the callers add one so
// that index 4 exists. No items give 0, hence vectors of one element.
int highestNumber(const content::WrittenPage& data) {
  int n = 0;
  for (const content::WrittenItem& item : data.items) n = std::max(n, item.number);
  return n;
}

// Null when the table has no item K; FlujoEscritoPares then leaves that blank out, neither judging
// it nor counting it against the screen.
const content::WrittenItem* itemNumbered(const content::WrittenPage& data, int k) {
  for (const content::WrittenItem& item : data.items) {
    if (item.number == k) return &item;
  }
  return nullptr;
}

std::string numbered(std::string_view base, int k, std::string_view suffix = {}) {
  return std::string(base) + std::to_string(k) + std::string(suffix);
}

}  // namespace

TypedItem typedItemOf(const content::WrittenPage& page, const content::WrittenItem& item) {
  // One written answer and no extras, so the rule alone decides. For the answer "is", four forms
  // accept "is", "is ", "IS" and "IS "; six forms add "Is" and "Is ".
  return TypedItem{page.seisFormas ? Regla::reglaSeisFormas : Regla::reglaCuatroFormas, {std::string(item.answer)}};
}

std::string fieldName(const content::WrittenPage& page, int k) {
  return numbered("respuesta", k, page.flow == WrittenFlow::Reintento ? "a" : "");
}

std::string checkName(const content::WrittenPage& page, int k) {
  return page.flow == WrittenFlow::Reintento ? numbered("check", k, "_btn") : "check_btn";
}

std::string judgeName(int k) { return "respuesta" + std::string(content::numberWord(k)); }

// --- WrittenFlowBase

WrittenFlowBase::WrittenFlowBase(rt::Clip& page, MarcoPagina& marco, const content::WrittenPage& data)
    : page_(page), marco_(marco), data_(data), texto_(static_cast<std::size_t>(highestNumber(data) + 1)) {
  for (const content::PageScript& script : data_.scripts) {
    page_.setFrameScript(script.frame, [this, &script] { runScript(script); });
  }
}

const std::string& WrittenFlowBase::texto(int k) const {
  static const std::string kNone;
  return k >= 0 && static_cast<std::size_t>(k) < texto_.size() ? texto_[static_cast<std::size_t>(k)] : kNone;
}

rt::Clip* WrittenFlowBase::member(std::string_view name) const {
  return dynamic_cast<rt::Clip*>(page_.childByName(name));
}

rt::TextField* WrittenFlowBase::field(int k) const {
  return dynamic_cast<rt::TextField*>(page_.childByName(fieldName(data_, k)));
}

// The copy is stored before matching, so after a false result texto(k) still tells a blank field
// from a wrong text. The index fits because texto_ is sized from the page's highest item number.
bool WrittenFlowBase::judge(const content::WrittenItem& item) {
  rt::TextField* f = field(item.number);
  // A field that the page does not show holds nothing: it judges as empty.
  texto_[static_cast<std::size_t>(item.number)] = f ? f->text() : std::string();
  return coincideRespuesta(texto_[static_cast<std::size_t>(item.number)], typedItemOf(data_, item));
}

void WrittenFlowBase::wireCheck(std::string_view button, const std::string& key, std::function<void()> handler) {
  // The button is used as a plain DisplayObject, so it need not be a Clip. If the page does not
  // hold it, a debug line is written and nothing is wired.
  rt::DisplayObject* target = page_.childByName(button);
  if (!target) {
    rt::debugLine(key, "no " + std::string(button));
    return;
  }
  target->addListener(rt::Event::Click, key, [handler = std::move(handler)](const rt::PointerEvent&) { handler(); });
}

void WrittenFlowBase::runScript(const content::PageScript& script) {
  if (script.speaker.empty()) {
    // The closing stop silences the page for good: the dialogue clip plays on mute.
    silencePage(page_);
  } else if (rt::Clip* speaker = member(script.speaker)) {
    speaker->gotoAndStop(script.pose);
  }
}

// --- flujoEscritoReintento

FlujoEscritoReintento::FlujoEscritoReintento(rt::Clip& page, MarcoPagina& marco, const content::WrittenPage& data)
    : WrittenFlowBase(page, marco, data), right_(static_cast<std::size_t>(highestNumber(data) + 1), false) {
  // Items and stop frames pair by position, not by number, and the shorter list ends the loop. An
  // item with stop frame 20 takes two frames: 20 waits for the answer, 21 awards the star.
  for (std::size_t i = 0; i < data_.items.size() && i < data_.stopFrames.size(); ++i) {
    const rt::Frame stop = data_.stopFrames[i];
    page_.setFrameScript(stop, [this, i] { stopFrame(i); });
    page_.setFrameScript(stop + 1, [this] { starFrame(); });
  }
}

void FlujoEscritoReintento::stopFrame(std::size_t index) {
  marco_.cuadroEspera();
  const int k = data_.items[index].number;
  wireCheck(checkName(data_, k), numbered("presionado", k), [this, k] { respuesta(k); });
}

void FlujoEscritoReintento::starFrame() {
  avanzarContador(member("estrellas"));
  if (!data_.starSound.empty()) iniciarRespuesta(member(data_.starSound));
}

rt::Frame FlujoEscritoReintento::stopFrameOf(int k) const {
  for (std::size_t i = 0; i < data_.items.size() && i < data_.stopFrames.size(); ++i) {
    if (data_.items[i].number == k) return data_.stopFrames[i];
  }
  // Frames count from 1, so 0 matches no current frame and respuesta ignores an item without a
  // stop frame.
  return 0;
}

void FlujoEscritoReintento::respuesta(int k) {
  const content::WrittenItem* item = itemNumbered(data_, k);
  if (!item) return;
  // Its button stays wired for the rest of the stay; it judges only while
  // its item waits: once right, or once the page has gone past it (by its
  // right answer or by play), a press would count again and resume the page
  // past a later item.
  if (right_[static_cast<std::size_t>(k)] || page_.currentFrame() != stopFrameOf(k)) return;
  if (judge(*item)) {
    // Set before the feedback starts: the page stays on the stop frame until respuestaBien_mc
    // ends, and presses in that time must not count again.
    right_[static_cast<std::size_t>(k)] = true;
    avanzarContador(member("buenas"));
    iniciarRespuesta(member("respuestaBien_mc"));
    return;
  }
  // An empty field lands here as well, so pressing check without typing counts in malas. Clearing
  // the field does not touch texto_, which keeps the rejected text until the next judging.
  if (rt::TextField* f = field(k)) f->setText("");
  avanzarContador(member("malas"));
  iniciarRespuesta(member("respuestaMal_mc"));
}

// --- flujoEscritoMarcas

FlujoEscritoMarcas::FlujoEscritoMarcas(rt::Clip& page, MarcoPagina& marco, const content::WrittenPage& data)
    : WrittenFlowBase(page, marco, data), correcta_(static_cast<std::size_t>(highestNumber(data) + 1), 0) {
  page_.setFrameScript(data_.checkFrame, [this] {
    marco_.cuadroEspera();
    wireCheck("check_btn", "presionado1", [this] { respuestaUno(); });
  });
}

void FlujoEscritoMarcas::respuestaUno() {
  // The check's work is done: a further press would run the done action again.
  if (done_ || marco_.reportSent()) return;
  // Every gap is copied and matched before any mark starts.
  std::vector<bool> right;
  for (const content::WrittenItem& item : data_.items) right.push_back(judge(item));
  bool all = true;
  for (std::size_t i = 0; i < data_.items.size(); ++i) {
    const int k = data_.items[i].number;
    // A blank gap starts neither mark; unless it was right at an earlier check, it still fails
    // this one.
    if (right[i]) {
      iniciarRespuesta(member(numbered("p", k, "_mc")));
      correcta_[static_cast<std::size_t>(k)] = 1;
    } else if (!texto(k).empty()) {
      iniciarRespuesta(member(numbered("mal", k)));
    }
    // The kept flag counts, not this press's result. With three gaps, a first check with 1 and 2
    // right leaves 1, 1, 0 and fails; a second with 3 right passes, even if gap 1 has since been
    // changed and gets its wrong mark.
    all = all && correcta_[static_cast<std::size_t>(k)] == 1;
  }
  if (!all) {
    iniciarRespuesta(member(data_.failureClip));
    return;
  }
  // Set ahead of moving the page, so a later press stops at the guard above and cannot jump or
  // play again.
  done_ = true;
  if (data_.done == content::DoneAction::GotoFin) {
    page_.gotoAndPlay(content::kFinLabel);
  } else {
    page_.play();
  }
}

// --- flujoEscritoPares

FlujoEscritoPares::FlujoEscritoPares(rt::Clip& page, MarcoPagina& marco, const content::WrittenPage& data)
    : WrittenFlowBase(page, marco, data),
      correcta_(static_cast<std::size_t>(highestNumber(data) + 1), 0),
      passed_(data.screens.size() + 1, false) {
  // Screens count from 1 in the handlers, so index 0 of passed_ goes unused. Screen s owns blanks
  // 2s-1 and 2s: screen 2 has 3 and 4.
  for (std::size_t i = 0; i < data_.screens.size(); ++i) {
    const content::PairScreen& screen = data_.screens[i];
    const int s = static_cast<int>(i) + 1;
    page_.setFrameScript(screen.stopFrame, [this, s] { stopFrame(s); });
    if (screen.pairStopFrame == 0) continue;
    page_.setFrameScript(screen.pairStopFrame, [this, s] {
      for (int k : {2 * s - 1, 2 * s}) {
        if (rt::Clip* audio = member(numbered("audio", k))) audio->stop();
      }
    });
  }
}

void FlujoEscritoPares::stopFrame(int screen) {
  marco_.cuadroEspera();
  // The screen's judge takes the check button in place of the one before.
  rt::DisplayObject* check = page_.childByName("check_btn");
  // The other screens' judges come off first, or one click would also reach any still wired. On
  // screen 2 of 3 this removes presionado1 and presionado3, and the call below wires presionado2.
  // Without a button the loop ends at once and wireCheck logs it.
  for (std::size_t s = 1; check && s <= data_.screens.size(); ++s) {
    if (static_cast<int>(s) != screen) check->removeListener(rt::Event::Click, numbered("presionado", static_cast<int>(s)));
  }
  wireCheck("check_btn", numbered("presionado", screen), [this, screen] { respuesta(screen); });
}

void FlujoEscritoPares::respuesta(int screen) {
  if (screen < 1 || static_cast<std::size_t>(screen) > data_.screens.size()) return;
  // A passed screen's work is done: a further press would play the page on
  // from wherever it stands.
  if (passed_[static_cast<std::size_t>(screen)] || marco_.reportSent()) return;
  const content::WrittenItem* pair[] = {itemNumbered(data_, 2 * screen - 1), itemNumbered(data_, 2 * screen)};
  bool right[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    if (pair[i]) right[i] = judge(*pair[i]);
  }
  bool both = true;
  for (int i = 0; i < 2; ++i) {
    if (!pair[i]) continue;
    const int k = pair[i]->number;
    if (right[i]) {
      iniciarRespuesta(member(numbered("p", k, "_mc")));
      correcta_[static_cast<std::size_t>(k)] = 1;
    } else if (!texto(k).empty()) {
      iniciarRespuesta(member(numbered("mal", k)));
    }
    // A blank once right stays right: with 3 right and 4 wrong, correcta_ holds 1 and 0 for them,
    // and the retry needs only 4.
    both = both && correcta_[static_cast<std::size_t>(k)] == 1;
  }
  if (both) {
    passed_[static_cast<std::size_t>(screen)] = true;
    page_.play();
    return;
  }
  iniciarRespuesta(member("pistas"));
  // The table counts from 0, so screen 2 takes the label of screens[1].
  page_.gotoAndStop(data_.screens[static_cast<std::size_t>(screen - 1)].label);
  iniciarRespuesta(member(data_.failureClip));
}

// --- binding

void bindWrittenPage(rt::Clip& page, const content::PageRow& row, const content::WrittenPage& data,
                     const rt::BindContext& context) {
  // The frame is bound first because each flow keeps a reference to the marco it returns.
  MarcoPagina& marco = bindMarcoPagina(page, row, context);
  switch (data.flow) {
    case WrittenFlow::Reintento:
      page.attach<FlujoEscritoReintento>(page, marco, data);
      break;
    case WrittenFlow::Marcas:
      page.attach<FlujoEscritoMarcas>(page, marco, data);
      break;
    case WrittenFlow::Pares:
      page.attach<FlujoEscritoPares>(page, marco, data);
      break;
  }
}

// Names what the flows look up on the page or jump to, with the frame for each instance. The flows
// pass over a missing feedback clip silently, so a lookup added to a flow needs its entry here
// too.
std::vector<rt::Addressed> writtenPageNeeds(const content::WrittenPage& data) {
  using rt::needsInstanceAt;
  std::vector<rt::Addressed> needs;
  for (const content::PageScript& script : data.scripts) {
    if (!script.speaker.empty()) needs.push_back(needsInstanceAt(std::string(script.speaker), script.frame));
  }
  switch (data.flow) {
    case WrittenFlow::Reintento:
      for (std::size_t i = 0; i < data.items.size() && i < data.stopFrames.size(); ++i) {
        const rt::Frame stop = data.stopFrames[i];
        const int k = data.items[i].number;
        needs.push_back(needsInstanceAt(fieldName(data, k), stop));
        needs.push_back(needsInstanceAt(checkName(data, k), stop));
        for (const char* name : {"buenas", "malas", "respuestaBien_mc", "respuestaMal_mc"}) {
          needs.push_back(needsInstanceAt(name, stop));
        }
        // starFrame runs one frame after the stop, so its clips are asked for there: a stop at 20
        // gives 21.
        needs.push_back(needsInstanceAt("estrellas", stop + 1));
        if (!data.starSound.empty()) needs.push_back(needsInstanceAt(std::string(data.starSound), stop + 1));
      }
      break;
    case WrittenFlow::Marcas:
      for (const content::WrittenItem& item : data.items) {
        needs.push_back(needsInstanceAt(fieldName(data, item.number), data.checkFrame));
        needs.push_back(needsInstanceAt(numbered("p", item.number, "_mc"), data.checkFrame));
        needs.push_back(needsInstanceAt(numbered("mal", item.number), data.checkFrame));
      }
      needs.push_back(needsInstanceAt("check_btn", data.checkFrame));
      needs.push_back(needsInstanceAt(std::string(data.failureClip), data.checkFrame));
      if (data.done == content::DoneAction::GotoFin) needs.push_back(rt::needsLabel(std::string(content::kFinLabel)));
      break;
    case WrittenFlow::Pares:
      for (std::size_t i = 0; i < data.screens.size(); ++i) {
        const content::PairScreen& screen = data.screens[i];
        const int s = static_cast<int>(i) + 1;
        for (int k : {2 * s - 1, 2 * s}) {
          needs.push_back(needsInstanceAt(fieldName(data, k), screen.stopFrame));
          needs.push_back(needsInstanceAt(numbered("p", k, "_mc"), screen.stopFrame));
          needs.push_back(needsInstanceAt(numbered("mal", k), screen.stopFrame));
          if (screen.pairStopFrame) needs.push_back(needsInstanceAt(numbered("audio", k), screen.pairStopFrame));
        }
        for (const char* name : {"check_btn", "pistas"}) needs.push_back(needsInstanceAt(name, screen.stopFrame));
        needs.push_back(needsInstanceAt(std::string(data.failureClip), screen.stopFrame));
        needs.push_back(rt::needsLabel(std::string(screen.label)));
      }
      break;
  }
  return needs;
}

// The handlers keep data by reference, and it must be the entry in listeningClips() itself: a
// click tells it from the rest of its group by address, so with a copy the clip would rewind
// itself too.
void bindListeningClip(rt::Clip& clip, const content::ListeningClip& data) {
  auto onClick = [&clip, &data](const rt::PointerEvent&) {
    if (data.variant != content::ListenVariant::Speaker) {
      for (const content::ListeningClip& other : content::listeningClips()) {
        if (&other == &data || other.page != data.page || other.group != data.group) continue;
        if (rt::Clip* c = pageMember(clip, other.member)) c->gotoAndStop(1);
      }
    }
    if (data.variant == content::ListenVariant::Resume) {
      // On its last frame it plays past the end onto frame 1, which stops it.
      clip.play();
    } else {
      // Frame 1 would stop a restarting clip again, so playback starts at 2. A clip standing on 12
      // starts over from 2 here, while a Resume clip goes on from 12.
      clip.gotoAndPlay(2);
    }
  };
  clip.setFrameScript(1, [&clip, &data, onClick] {
    // A speaker clip plays once by itself from the moment the page shows it.
    if (data.variant != content::ListenVariant::Speaker) clip.stop();
    clip.addListener(rt::Event::Click, "presionado", onClick);
  });
  clip.setFrameScript(data.lastFrame, [&clip] { clip.stop(); });
}

// The right-answer clip of Reintento is not listed because it is of the resuming kind, registered
// apart. Only Marcas uses the failure choice; Pares lists the wrong sound whatever its
// failureClip.
std::vector<const char*> plainFeedbackClasses(const content::WrittenPage& data) {
  const char* failure = data.failureClip == "sonidoMal" ? kWrongSoundClass : kWrongAnswerClass;
  switch (data.flow) {
    case WrittenFlow::Reintento:
      if (data.starSound.empty()) return {kWrongAnswerClass};
      return {kWrongAnswerClass, kStarSoundClass};
    case WrittenFlow::Marcas:
      return {kMarkRightClass, kMarkWrongClass, failure};
    case WrittenFlow::Pares:
      return {kMarkRightClass, kMarkWrongClass, kHintClass, kWrongSoundClass};
  }
  return {};
}

void registerWrittenPages(rt::BehaviourRegistry& registry) {
  for (const content::WrittenPage& data : content::writtenPages()) {
    const content::PageRow* row = content::findPageRow(data.page);
    // A page without a row is skipped whole: no binder, and no feedback, counter or narrator
    // classes either.
    if (!row) continue;
    const std::string file = lesson::pageFile(*row);
    std::vector<rt::Addressed> needs = marcoPaginaNeeds(*row);
    for (rt::Addressed& a : writtenPageNeeds(data)) needs.push_back(std::move(a));
    registry.add(
        file, std::string(row->id),
        [row, &data](rt::Clip& page, const rt::BindContext& context) { bindWrittenPage(page, *row, data, context); },
        std::move(needs));
    for (const char* cls : plainFeedbackClasses(data)) registerPlainFeedback(registry, data.page, cls);
    if (data.flow == WrittenFlow::Reintento) {
      registerResumingFeedback(registry, data.page);
      registerCounter(registry, data.page, kCounterClass);
    }
    if (!data.scripts.empty()) registerSpeakerClass(registry, data.page, kNarratorClass);
  }
  // Listening clips come from their own table and do not depend on the page rows above. The one
  // need stated is the last frame, where the stopping script sits.
  for (const content::ListeningClip& clip : content::listeningClips()) {
    registry.add(
        lesson::pageFile(clip.page), std::string(clip.className),
        [&clip](rt::Clip& c, const rt::BindContext&) { bindListeningClip(c, clip); }, {rt::needsFrame(clip.lastFrame)});
  }
}

}  // namespace lesson
