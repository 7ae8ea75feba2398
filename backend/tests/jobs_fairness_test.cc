// Agencies take turns at the job workers: a flood of one agency's work (or its jobs stuck in
// long runs) never keeps another agency's upload waiting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphql/schema.h"
#include "jobs/job_queue.h"
#include "store/store.h"

namespace tavrimo::jobs {
namespace {

class JobFairnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = store::Store::OpenInMemory(graphql::EmbeddedSchema());
    ASSERT_TRUE(store.ok()) << store.error().message;
    store_ = std::move(store).value();
  }

  void Queue(const std::string& tenant, const std::string& subject) {
    JobSpec spec;
    spec.kind = "scan";
    spec.tenant_id = tenant;
    spec.subject_id = subject;
    auto s =
        store_->With([&](store::ModelStore& models) { return Enqueue(models.db(), spec, now_++); });
    ASSERT_TRUE(s.ok()) << s.error().message;
  }

  /// Claims the next job (held, not finished); answers "tenant/subject" or "" when none.
  std::string ClaimNext() {
    auto claimed = store_->With([&](store::ModelStore& models) {
      return Claim(models.db(), now_, 60'000,
                   [](const Job&, const std::string&) { return Status::Ok(); });
    });
    EXPECT_TRUE(claimed.ok()) << claimed.error().message;
    if (!claimed.ok() || !claimed->has_value()) return "";
    held_.push_back(**claimed);
    return (*claimed)->tenant_id + "/" + (*claimed)->subject_id;
  }

  void FinishAll() {
    for (const auto& job : held_) {
      auto done =
          store_->With([&](store::ModelStore& models) { return Finish(models.db(), job, now_); });
      ASSERT_TRUE(done.ok() && *done);
    }
    held_.clear();
  }

  std::unique_ptr<store::Store> store_;
  std::int64_t now_ = 1'000;
  std::vector<Job> held_;
};

TEST_F(JobFairnessTest, AnAgencyWithALateJobIsServedBeforeTheFloodThatCameFirst) {
  for (int i = 0; i < 5; ++i) Queue("tenant-a", "a" + std::to_string(i));
  Queue("tenant-b", "b0");
  // Both workers: the flood's oldest job, then the other agency's, not the flood's second.
  EXPECT_EQ(ClaimNext(), "tenant-a/a0");
  EXPECT_EQ(ClaimNext(), "tenant-b/b0");
  EXPECT_EQ(ClaimNext(), "tenant-a/a1");
}

TEST_F(JobFairnessTest, AgenciesTakeTurnsAndEachKeepsItsOwnOrder) {
  for (int i = 0; i < 3; ++i) Queue("tenant-a", "a" + std::to_string(i));
  for (int i = 0; i < 3; ++i) Queue("tenant-b", "b" + std::to_string(i));
  std::vector<std::string> order;
  for (int i = 0; i < 6; ++i) {
    order.push_back(ClaimNext());
    FinishAll();  // one worker: each job ends before the next is taken
  }
  EXPECT_EQ(order, (std::vector<std::string>{"tenant-a/a0", "tenant-b/b0", "tenant-a/a1",
                                             "tenant-b/b1", "tenant-a/a2", "tenant-b/b2"}));
  EXPECT_EQ(ClaimNext(), "");
}

TEST_F(JobFairnessTest, JobsHeldByALongRunDoNotKeepAnotherAgencyWaiting) {
  Queue("tenant-a", "a0");
  Queue("tenant-a", "a1");
  Queue("tenant-a", "a2");
  EXPECT_EQ(ClaimNext(), "tenant-a/a0");  // stuck in a long run, still held
  Queue("tenant-b", "b0");
  EXPECT_EQ(ClaimNext(), "tenant-b/b0");
}

}  // namespace
}  // namespace tavrimo::jobs
