/*
 * Checks one-time codes against the published RFC 6238 SHA-1 vectors, then checks matching at a
 * fixed clock time. Codes are computed for a step number derived from the time, and a match
 * returns the accepted step, which the caller passes back as the last used step to block reuse.
 */
#include <gtest/gtest.h>

#include "auth/totp.h"

namespace tavrimo::auth {
namespace {

constexpr std::string_view kRfcSecret = "12345678901234567890";

TEST(AuthTotp, MatchesRfc6238Sha1Vectors) {
  struct Case {
    std::int64_t time;
    const char* code;
  };
  // 1111111109 and 1111111111 fall in neighbouring 30-second steps, 37037036 and 37037037, so
  // their codes differ. The last time does not fit in 32 bits.
  for (const Case& c : {Case{59, "94287082"}, Case{1111111109, "07081804"},
                        Case{1111111111, "14050471"}, Case{1234567890, "89005924"},
                        Case{2000000000, "69279037"}, Case{20000000000, "65353130"}}) {
    EXPECT_EQ(TotpCodeForStep(kRfcSecret, TotpStep(c.time), 8), c.code) << c.time;
  }
  // Six digits are the last six of the eight (same truncation, smaller modulus).
  EXPECT_EQ(TotpCodeForStep(kRfcSecret, TotpStep(59)), "287082");
}

TEST(AuthTotp, AcceptsOneStepOfDriftAndNeverTheSameStepTwice) {
  const std::int64_t now = 1111111111;
  const std::int64_t step = TotpStep(now);
  const std::string current = TotpCodeForStep(kRfcSecret, step);
  const std::string previous = TotpCodeForStep(kRfcSecret, step - 1);
  const std::string next = TotpCodeForStep(kRfcSecret, step + 1);
  const std::string stale = TotpCodeForStep(kRfcSecret, step - 2);

  EXPECT_EQ(MatchTotp(kRfcSecret, current, now, 0), step);
  EXPECT_EQ(MatchTotp(kRfcSecret, previous, now, 0), step - 1);
  EXPECT_EQ(MatchTotp(kRfcSecret, next, now, 0), step + 1);
  EXPECT_FALSE(MatchTotp(kRfcSecret, stale, now, 0).has_value());
  // Reuse: a step at or before the last accepted one is refused.
  EXPECT_FALSE(MatchTotp(kRfcSecret, current, now, step).has_value());
  // The previous step is within the allowed drift, so the refusal here comes from the last
  // accepted step alone.
  EXPECT_FALSE(MatchTotp(kRfcSecret, previous, now, step - 1).has_value());
  EXPECT_EQ(MatchTotp(kRfcSecret, next, now, step), step + 1);
  // Shape.
  EXPECT_FALSE(MatchTotp(kRfcSecret, current.substr(0, 5), now, 0).has_value());
  // Seven characters: surrounding space is refused, not trimmed.
  EXPECT_FALSE(MatchTotp(kRfcSecret, " " + current, now, 0).has_value());
  EXPECT_FALSE(IsTotpCodeShape("12345a"));
  EXPECT_TRUE(IsTotpCodeShape("012345"));
}

}  // namespace
}  // namespace tavrimo::auth
