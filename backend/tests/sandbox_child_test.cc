// The child process that parses and draws untrusted documents: its answer comes back, and a
// child that loops, burns processor time or dies is stopped with a plain reason, never waited
// for without end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "sandbox/child_process.h"

namespace tavrimo::sandbox {
namespace {

// Runs small pieces of work through RunInChild and checks two layers of result: the outer one
// tells whether the child finished and delivered an answer, the inner ChildAnswer holds the work's
// own value or error. Short() gives the baseline of 2 seconds of wall time against 30 of processor
// time, and each test then changes only the limit it is about.
ChildLimits Short() {
  ChildLimits limits;
  limits.wall_time = std::chrono::seconds(2);
  limits.cpu_time = std::chrono::seconds(30);
  return limits;
}

TEST(SandboxChildTest, TheChildsAnswerAndItsOwnErrorComeBack) {
  ChildLimits roomy = Short();
  roomy.wall_time = std::chrono::seconds(120);  // a busy machine is slow, not hostile
  // The length and the tail together show that a long reply arrives whole: 3 << 20 is 3145728
  // bytes of x, and "end" makes it 3145731.
  auto ok =
      RunInChild([] { return ChildAnswer(std::string(3u << 20, 'x') + "end"); }, roomy, "the work");
  ASSERT_TRUE(ok.ok()) << ok.error().message;
  ASSERT_TRUE(ok->ok());
  EXPECT_EQ((*ok)->size(), (3u << 20) + 3);
  EXPECT_TRUE((*ok)->ends_with("end"));

  // An error returned by the work still counts as a finished run, so the outer result is ok and
  // the inner one carries the code and message unchanged.
  auto refused =
      RunInChild([] { return ChildAnswer(Error::NotFound("no such page")); }, roomy, "the work");
  ASSERT_TRUE(refused.ok()) << refused.error().message;
  ASSERT_FALSE(refused->ok());
  EXPECT_EQ(refused->error().code, ErrorCode::kNotFound);
  EXPECT_EQ(refused->error().message, "no such page");
}

TEST(SandboxChildTest, AChildThatNeverAnswersOrDiesIsStoppedWithAPlainReason) {
  struct Case {
    const char* name;
    std::function<ChildAnswer()> work;
    ChildLimits limits;
    const char* reason;
  };
  // Wall time is raised to 600 seconds so that the 1 second of processor time runs out first;
  // under Short()'s 2 seconds a busy machine could report the other reason.
  ChildLimits cpu_bound = Short();
  cpu_bound.wall_time = std::chrono::seconds(600);
  cpu_bound.cpu_time = std::chrono::seconds(1);
  const Case cases[] = {
      {"sleeps for ever",
       [] {
         for (;;) ::pause();
         // Never reached, but it gives the lambda the return type that
         // std::function<ChildAnswer()> needs.
         return ChildAnswer(std::string());
       },
       Short(), "it took longer than 2 seconds"},
      {"spins on the processor",
       [] {
         // volatile makes each step a side effect, so the compiler may not drop the endless loop.
         volatile unsigned long spin = 0;
         for (;;) spin = spin + 1;
         return ChildAnswer(std::string());
       },
       cpu_bound, "it used more than 1 second of processor time"},
      {"crashes",
       [] {
         std::abort();
         return ChildAnswer(std::string());
       },
       Short(), "the file is damaged"},
      {"exits without a word",
       [] {
         ::_exit(0);
         return ChildAnswer(std::string());
       },
       Short(), "ended without an answer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ran = RunInChild(c.work, c.limits, "reading the file");
    ASSERT_FALSE(ran.ok());
    // The four endings share one error code; only the text after the prefix, which is built from
    // the third argument of RunInChild, tells them apart.
    EXPECT_EQ(ran.error().code, ErrorCode::kInvalidArgument);
    EXPECT_TRUE(ran.error().message.starts_with("reading the file was stopped: "))
        << ran.error().message;
    EXPECT_NE(ran.error().message.find(c.reason), std::string::npos) << ran.error().message;
  }
}

TEST(SandboxChildTest, AnAnswerLargerThanAllowedIsRefused) {
  ChildLimits limits = Short();
  // The reply of 4096 bytes is four times this limit, and the refusal shows in the outer result.
  limits.max_reply_bytes = 1024;
  auto ran = RunInChild([] { return ChildAnswer(std::string(4096, 'x')); }, limits, "the work");
  ASSERT_FALSE(ran.ok());
  EXPECT_NE(ran.error().message.find("larger than allowed"), std::string::npos)
      << ran.error().message;
}

}  // namespace
}  // namespace tavrimo::sandbox
