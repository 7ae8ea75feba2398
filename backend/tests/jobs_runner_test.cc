// The durable job queue: retries with back-off, a final failure recorded on the subject, claims
// that expire and are taken over, a request that arrives while its job runs, and the worker pool.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

#include "graphql/schema.h"
#include "jobs/job_queue.h"
#include "jobs/job_runner.h"
#include "store/store.h"

namespace tavrimo::jobs {
namespace {

/// Fails its first `failures` runs of each subject, then succeeds; records everything.
class ScriptedHandler : public JobHandler {
 public:
  // The default code is one the queue retries. Passing kInvalidArgument instead makes a job end
  // after its first run.
  explicit ScriptedHandler(int failures, ErrorCode code = ErrorCode::kIOError)
      : failures_(failures), code_(code) {}
  Status Run(JobContext& context) override {
    int n = 0;
    {
      // Worker threads may run the handler at the same time, so the map is touched only under the
      // lock. The count is copied to n, which lets the rest go on without it.
      std::lock_guard<std::mutex> lock(mutex_);
      n = ++runs_[context.job().subject_id];
    }
    ++total_runs;
    // The run number goes into the message so that a test can tell which attempt's error was
    // recorded in the end.
    if (n <= failures_) return Error{code_, "attempt " + std::to_string(n) + " failed"};
    return Status::Ok();
  }
  Status GiveUp(store::ModelStore&, const Job& job, const std::string& message) override {
    // An entry exists only for subjects that were given up, so an empty map means that no job
    // ended in failure.
    gave_up[job.subject_id] = message;
    return Status::Ok();
  }
  std::map<std::string, std::string> gave_up;
  std::atomic<int> total_runs{0};

 private:
  int failures_;
  ErrorCode code_;
  std::mutex mutex_;
  std::map<std::string, int> runs_;
};

class JobRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = store::Store::OpenInMemory(graphql::EmbeddedSchema());
    ASSERT_TRUE(store.ok()) << store.error().message;
    store_ = std::move(store).value();
    // Time moves only when a test adds to now_, so leases and back-offs are tested without
    // sleeping. now_ is atomic because worker threads read it through this clock.
    options_.clock = [this] { return now_.load(); };
    options_.lease = std::chrono::milliseconds(60'000);
  }

  void Queue(const std::string& kind, const std::string& subject, int max_attempts = 5) {
    JobSpec spec;
    spec.kind = kind;
    spec.tenant_id = "tenant-a";
    spec.subject_id = subject;
    spec.max_attempts = max_attempts;
    auto s = store_->With(
        [&](store::ModelStore& models) { return Enqueue(models.db(), spec, now_.load()); });
    ASSERT_TRUE(s.ok()) << s.error().message;
  }

  // Counts cover one kind only, which lets cases that share a store stay apart by using different
  // kinds.
  JobCounts Counts(const std::string& kind) {
    auto counts =
        store_->With([&](store::ModelStore& models) { return CountJobs(models.db(), kind); });
    EXPECT_TRUE(counts.ok());
    return counts.ok() ? *counts : JobCounts{};
  }

  // True means that a job was dealt with, not that it succeeded: a failed attempt also gives true.
  // False means nothing was due, or a store error, which is recorded as a test failure.
  bool RunOne(JobRunner& runner) {
    auto ran = runner.RunOne();
    EXPECT_TRUE(ran.ok()) << ran.error().message;
    return ran.ok() && *ran;
  }

  std::unique_ptr<store::Store> store_;
  RunnerOptions options_;
  std::atomic<std::int64_t> now_{1'000'000};
};

TEST_F(JobRunnerTest, RetriesAfterBackOffUntilTheJobSucceeds) {
  auto handler = std::make_shared<ScriptedHandler>(2);
  JobRunner runner(*store_, options_);
  runner.Register("work", handler);
  Queue("work", "s1");

  EXPECT_TRUE(RunOne(runner));   // attempt 1 fails
  EXPECT_FALSE(RunOne(runner));  // not due again before its back-off
  now_ += BackoffMs(1);
  EXPECT_TRUE(RunOne(runner));  // attempt 2 fails
  now_ += BackoffMs(1);
  EXPECT_FALSE(RunOne(runner));  // the second back-off is longer
  // The wait so far is BackoffMs(1), too short after a second failure. Adding BackoffMs(2) carries
  // the clock past the due time whatever the exact values are.
  now_ += BackoffMs(2);
  EXPECT_TRUE(RunOne(runner));  // attempt 3 succeeds
  EXPECT_EQ(handler->total_runs, 3);
  const auto counts = Counts("work");
  EXPECT_EQ(counts.done, 1);
  EXPECT_EQ(counts.queued + counts.running + counts.failed, 0);
  EXPECT_TRUE(handler->gave_up.empty());
  // Three runs count as one finished job; attempts that are to be retried are not counted.
  EXPECT_EQ(runner.finished(), 1);
}

TEST_F(JobRunnerTest, AJobThatKeepsFailingEndsFailedWithItsReasonAndStops) {
  struct Case {
    const char* name;
    ErrorCode code;
    int expected_runs;  // with 3 attempts allowed
  };
  const Case cases[] = {
      {"transient errors use every attempt", ErrorCode::kIOError, 3},
      {"bad input fails at once", ErrorCode::kInvalidArgument, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto handler = std::make_shared<ScriptedHandler>(1000, c.code);
    JobRunner runner(*store_, options_);
    // The case name doubles as the job kind, so the second case neither counts nor runs the first
    // one's job in the shared store.
    runner.Register(c.name, handler);
    Queue(c.name, "s1", 3);
    // Ten rounds are far more than the three attempts allowed, and each advances the clock well
    // ahead. Surplus runs would therefore show in total_runs; the result is ignored because idle
    // rounds are expected.
    for (int i = 0; i < 10; ++i) {
      RunOne(runner);
      now_ += BackoffMs(10);
    }
    EXPECT_EQ(handler->total_runs, c.expected_runs);
    EXPECT_EQ(Counts(c.name).failed, 1);
    ASSERT_EQ(handler->gave_up.count("s1"), 1u);
    EXPECT_EQ(handler->gave_up["s1"], "attempt " + std::to_string(c.expected_runs) + " failed");
  }
}

/// Takes a claim and never finishes: a worker that died with its process.
Job ClaimAndVanish(store::Store& store, std::int64_t now, std::int64_t lease) {
  // Claiming straight from the queue bypasses the runner, so no handler runs, yet the claim still
  // uses up one of the job's attempts.
  auto job = store.With([&](store::ModelStore& models) {
    return Claim(models.db(), now, lease,
                 [](const Job&, const std::string&) { return Status::Ok(); });
  });
  EXPECT_TRUE(job.ok() && job->has_value());
  return job.ok() && job->has_value() ? **job : Job{};
}

TEST_F(JobRunnerTest, AnExpiredClaimIsTakenOverAndTheLateFinishIsRefused) {
  auto handler = std::make_shared<ScriptedHandler>(0);
  JobRunner runner(*store_, options_);
  runner.Register("work", handler);
  Queue("work", "s1");
  const Job lost = ClaimAndVanish(*store_, now_, options_.lease.count());

  EXPECT_FALSE(RunOne(runner));  // still claimed
  // The clock now stands exactly at claim time plus lease, so a claim is already over at that
  // instant, not one millisecond later.
  now_ += options_.lease.count();
  EXPECT_TRUE(RunOne(runner));  // lease over: run again
  EXPECT_EQ(handler->total_runs, 1);
  auto late = store_->With(
      [&](store::ModelStore& models) { return Finish(models.db(), lost, now_.load()); });
  ASSERT_TRUE(late.ok());
  // A refused finish is not an error: the call succeeds and answers false, and the takeover's
  // result stands.
  EXPECT_FALSE(*late);
  EXPECT_EQ(Counts("work").done, 1);
}

TEST_F(JobRunnerTest, AJobWhoseWorkerDiesEveryTimeEndsFailedInsteadOfLooping) {
  auto handler = std::make_shared<ScriptedHandler>(0);
  JobRunner runner(*store_, options_);
  runner.Register("work", handler);
  // With two attempts allowed, the claims at the start and at 60,000 ms use up both. At 120,000 ms
  // the second lease is over and no attempt is left.
  Queue("work", "s1", 2);
  ClaimAndVanish(*store_, now_, options_.lease.count());
  now_ += options_.lease.count();
  ClaimAndVanish(*store_, now_, options_.lease.count());
  now_ += options_.lease.count();

  // RunOne answers true although no handler ran, because giving a job up also counts as dealing
  // with it.
  EXPECT_TRUE(RunOne(runner));  // gives up instead of a third attempt
  EXPECT_EQ(handler->total_runs, 0);
  EXPECT_EQ(Counts("work").failed, 1);
  EXPECT_EQ(handler->gave_up.count("s1"), 1u);
  EXPECT_FALSE(RunOne(runner));
}

TEST_F(JobRunnerTest, RestartReleasesClaimsOfTheStoppedServer) {
  auto handler = std::make_shared<ScriptedHandler>(0);
  Queue("work", "s1");
  ClaimAndVanish(*store_, now_, options_.lease.count());
  JobRunner runner(*store_, options_);
  runner.Register("work", handler);
  // The clock is not moved in this test, so without the release the job would still be claimed and
  // RunOne would find nothing.
  auto released =
      store_->With([](store::ModelStore& models) { return ReleaseOrphanedClaims(models.db()); });
  ASSERT_TRUE(released.ok());
  EXPECT_TRUE(RunOne(runner));  // no wait for the lease
  EXPECT_EQ(handler->total_runs, 1);
}

TEST_F(JobRunnerTest, AskingAgainCoalescesWhileQueuedAndRunsOnceMoreWhileRunning) {
  auto handler = std::make_shared<ScriptedHandler>(0);
  JobRunner runner(*store_, options_);
  runner.Register("work", handler);
  Queue("work", "s1");
  Queue("work", "s1");
  EXPECT_EQ(Counts("work").queued, 1);

  const Job running = ClaimAndVanish(*store_, now_, options_.lease.count());
  Queue("work", "s1");  // its subject changed while it ran
  auto finished = store_->With(
      [&](store::ModelStore& models) { return Finish(models.db(), running, now_.load()); });
  ASSERT_TRUE(finished.ok() && *finished);
  // Finish accepted the claim, but the request made during the run puts the job back in the queue
  // instead of leaving it done.
  EXPECT_EQ(Counts("work").queued, 1);
  EXPECT_TRUE(RunOne(runner));
  EXPECT_EQ(Counts("work").done, 1);
  EXPECT_FALSE(RunOne(runner));
}

TEST_F(JobRunnerTest, WorkerThreadsRunEveryQueuedJobOnce) {
  auto handler = std::make_shared<ScriptedHandler>(0);
  // The options are set before the runner is built, since they are handed to its constructor.
  options_.workers = 2;
  options_.idle_poll = std::chrono::milliseconds(50);
  constexpr int kJobs = 40;
  for (int i = 0; i < kJobs; ++i) Queue("work", "s" + std::to_string(i));
  JobRunner runner(*store_, options_);
  runner.Register("work", handler);
  ASSERT_TRUE(runner.Start().ok());
  // The limit of two minutes turns a stuck pool into a failure instead of a hang.
  ASSERT_TRUE(runner.WaitForFinished(kJobs, std::chrono::minutes(2)));
  runner.Stop();
  // The clock stands still, so no lease can expire during the run. A total above 40 would mean
  // that both workers had taken the same job.
  EXPECT_EQ(handler->total_runs, kJobs);
  EXPECT_EQ(Counts("work").done, kJobs);
}

}  // namespace
}  // namespace tavrimo::jobs
