/*
 * One logged error must raise the running error count by one.
 */
#include "runtime/base/log.h"

#include <gtest/gtest.h>

TEST(Log, ErrorsAreCounted) {
  unsigned before = rt::errorCount();
  rt::logError("test", "expected error line");
  EXPECT_EQ(rt::errorCount(), before + 1);
}
