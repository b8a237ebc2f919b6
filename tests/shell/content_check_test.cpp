// Every content file parses and carries what the client's behaviour
// addresses in it.

#include <gtest/gtest.h>

#include "app/client_core.h"
#include "assessment/evaluacion.h"
#include "lesson/activities/choice_letter_pages.h"
#include "lesson/activities/drag_pages.h"
#include "lesson/dialogue/dialogue_pages.h"
#include "lesson/frame/page_frame.h"
#include "lesson/presentation/presentation.h"
#include "lesson/written/written_pages.h"
#include "runtime/content_check.h"
#include "shell/shell.h"

namespace {

// The client's bindings, as the application registers them.
rt::BehaviourRegistry clientRegistry() {
  rt::BehaviourRegistry registry;
  shell::registerShellBehaviours(registry);
  lesson::registerPageFrames(registry);
  lesson::registerPresentation(registry);
  lesson::registerDialoguePages(registry);
  lesson::registerChoiceLetterPages(registry);
  lesson::registerWrittenPages(registry);
  lesson::registerDragPages(registry);
  assessment::registerAssessments(registry);
  return registry;
}

TEST(ContentTree, EveryFileCarriesWhatItsBehaviourAddresses) {
  auto issues = rt::checkContentTree(app::defaultAssetRoot(), clientRegistry());
  EXPECT_TRUE(issues.empty()) << rt::formatIssues(issues);
}

// Lesson pages, assessments and the shell's screens: no button or field lies
// partly under another, the shell's exit button over loaded content included.
TEST(ContentTree, NoClickableObjectCoversAnother) {
  auto issues = rt::checkClickTree(app::defaultAssetRoot(), {"shell", shell::kFrameLoad}, clientRegistry());
  EXPECT_TRUE(issues.empty()) << rt::formatIssues(issues);
}

}  // namespace
