// Every content file parses, carries what the client's behaviour addresses
// in it, and shows no clickable object under another.

#include <gtest/gtest.h>

#include "app/client_core.h"
#include "runtime/content/content_check.h"
#include "shell/shell.h"

namespace {

// The client's bindings, as the application registers them.
rt::BehaviourRegistry clientRegistry() {
  rt::BehaviourRegistry registry;
  app::registerClientBehaviours(registry);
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
