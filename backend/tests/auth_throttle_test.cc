/*
 * Drives the limiter alone with a hand-moved clock, checking when failures lock a key, when the
 * lock ends and what clears the count.
 */
#include <gtest/gtest.h>

#include "auth/attempt_limiter.h"

namespace tavrimo::auth {
namespace {

TEST(AuthAttemptLimiter, LocksAfterTooManyFailuresInTheWindowAndUnlocksLater) {
  std::int64_t now = 1000;
  // Three failures within 60 seconds lock for 300. Locked at 1000, the key is still locked at 1299
  // and free at 1300.
  AttemptLimiter limiter({3, 60, 300}, [&now] { return now; });
  EXPECT_FALSE(limiter.RecordFailure("u"));
  EXPECT_FALSE(limiter.RecordFailure("u"));
  EXPECT_FALSE(limiter.IsLocked("u"));
  EXPECT_TRUE(limiter.RecordFailure("u"));
  EXPECT_TRUE(limiter.IsLocked("u"));
  EXPECT_FALSE(limiter.IsLocked("other"));
  now += 299;
  EXPECT_TRUE(limiter.IsLocked("u"));
  now += 1;
  EXPECT_FALSE(limiter.IsLocked("u"));
}

TEST(AuthAttemptLimiter, ForgetsOldFailuresAndResetsOnSuccess) {
  std::int64_t now = 1000;
  AttemptLimiter limiter({3, 60, 300}, [&now] { return now; });
  limiter.RecordFailure("u");
  limiter.RecordFailure("u");
  // From 1000 to 1061 is more than the 60-second window, so the next failure counts as the first.
  now += 61;  // both fall out of the window
  EXPECT_FALSE(limiter.RecordFailure("u"));
  EXPECT_FALSE(limiter.RecordFailure("u"));
  // Without this reset the next failure would be the third in the window and would lock.
  limiter.Reset("u");
  EXPECT_FALSE(limiter.RecordFailure("u"));
  EXPECT_FALSE(limiter.IsLocked("u"));
}

}  // namespace
}  // namespace tavrimo::auth
