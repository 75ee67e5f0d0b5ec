#include <windows.h>

#include <gtest/gtest.h>

#include "error_code.h"

namespace {

// A call that failed but left no error number must not read as success: the
// writer would tell a file that was never put in place as written.
TEST(LastSystemError, IsNeverEmptyAfterAFailure) {
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(lastSystemError().value(), static_cast<int>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  EXPECT_TRUE(lastSystemError());
  EXPECT_EQ(lastSystemError().value(), static_cast<int>(ERROR_GEN_FAILURE));
}

}  // namespace
