// Delete-after-closing: which files lose their bytes and when, what is kept, and what a crash
// half-way leaves.
#include "schedule/file_purge.h"

#include <date/date.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data_fixture.h"
#include "jobs/file_pipeline.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Midnight UTC of the day plus whole hours: PurgeUtc(2025, 3, 1, 23) is one hour before 2 March
// begins.
std::chrono::system_clock::time_point PurgeUtc(int y, unsigned m, unsigned d, int hour = 0) {
  return date::sys_days(date::year(y) / date::month(m) / date::day(d)) + std::chrono::hours(hour);
}

// Sets up six files, of which just f-1 and f-2 meet every condition for deletion, and runs the
// purger at chosen times. The records live in the store and the bytes in a separate object
// directory, so a test can check both sides on their own.
class FilePurgeTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("tavrimo-purge-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id and test name may have left.
    std::filesystem::remove_all(dir_);
    objects_ = std::make_unique<objects::ObjectStore>(dir_);
    auto made = store_->With([&](store::ModelStore& models) -> Result<json> {
      const auto& tenant = *models.schema().FindModel("Tenant");
      // An update and not a create, because the base fixture's setup has already made the tenants.
      if (auto t = models.Update(
              tenant, "tenant-a",
              {{"id", "tenant-a"}, {"custodyMode", "short"}, {"retentionDays", "d30"}});
          !t) {
        return t.error();
      }
      // tenant-b keeps its files for the long term.
      if (auto t = models.Update(
              tenant, "tenant-b",
              {{"id", "tenant-b"}, {"custodyMode", "retention"}, {"retentionDays", "d30"}});
          !t) {
        return t.error();
      }
      const auto& request = *models.schema().FindModel("Request");
      struct R {
        const char* tenant;
        const char* id;
        const char* status;
        const char* closed_at;
        bool hold;
      };
      // Only r-closed is ready for deletion. Each of the others differs in one respect that must
      // protect its files: a legal hold, a status that is not closed, or a tenant with another
      // custody mode.
      for (const R& r : {R{"tenant-a", "r-closed", "closed", "2025-01-31T12:00:00.000Z", false},
                         R{"tenant-a", "r-held", "closed", "2025-01-01T09:00:00.000Z", true},
                         R{"tenant-a", "r-open", "routed", "", false},
                         R{"tenant-b", "r-other", "closed", "2025-01-01T09:00:00.000Z", false}}) {
        json record = {{"id", r.id},
                       {"tenantId", r.tenant},
                       {"requesterName", "Pat"},
                       {"status", r.status},
                       {"legalHold", r.hold}};
        // An empty string in the table stands for no closing time; the field is then left out, not
        // stored empty.
        if (*r.closed_at != '\0') record["closedAt"] = r.closed_at;
        if (auto c = models.Create(request, r.tenant, record); !c) return c.error();
      }
      return json(true);
    });
    ASSERT_TRUE(made.ok()) << made.error().message;
    AddFile("tenant-a", "f-1", "r-closed", false);
    AddFile("tenant-a", "f-2", "r-closed", false);
    // Held by itself inside a request that is due, so it shows that a hold on one file is enough.
    AddFile("tenant-a", "f-kept", "r-closed", true);
    AddFile("tenant-a", "f-held-request", "r-held", false);
    AddFile("tenant-a", "f-open", "r-open", false);
    AddFile("tenant-b", "f-other", "r-other", false);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void AddFile(const char* tenant, const char* id, const char* request, bool hold) {
    // The size of 4 is the length of the bytes "data" stored below.
    const json node = {{"id", id},  {"requestId", request}, {"name", std::string(id) + ".pdf"},
                       {"size", 4}, {"legalHold", hold},    {"tenantId", tenant}};
    auto made = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel("FileNode"), tenant, node);
    });
    ASSERT_TRUE(made.ok()) << made.error().message;
    ASSERT_TRUE(objects_->Put(tenant, jobs::FileObjectKey(node), "data", "application/pdf").ok());
  }

  // The key is made from the file id and request id alone, so a two-field object does in place of
  // the full node. A Stat that fails for another reason also reads as no bytes.
  bool HasBytes(const char* tenant, const char* id, const char* request) {
    return objects_->Stat(tenant, jobs::FileObjectKey({{"id", id}, {"requestId", request}})).ok();
  }

  // Answers null JSON when there is no record. Looking up purgedAt in that also gives null, so a
  // null there does not prove that the record exists.
  json File(const char* tenant, const char* id) {
    auto got = store_->With([&](store::ModelStore& models) {
      return models.Get(*models.schema().FindModel("FileNode"), tenant, id);
    });
    return got.ok() && got->has_value() ? **got : json();
  }

  // Counts in the event table itself, over both tenants. A failed query gives -1, which cannot
  // pass for a count.
  int PurgeEvents() {
    auto rows = store_->Read([](store::ModelStore& models) {
      return models.db().Query("SELECT COUNT(*) FROM \"m_Event\" WHERE \"type\" = 'file.purged'");
    });
    return rows.ok() ? static_cast<int>(std::get<std::int64_t>((*rows)[0][0])) : -1;
  }

  // Builds a new purger for each run, so a second run knows only what the store and the objects
  // hold, as after a restart. The answer is the number of files newly recorded as purged, not the
  // number of objects removed.
  int RunAt(std::chrono::system_clock::time_point now, std::function<bool()> before = {}) {
    schedule::PurgeOptions options;
    options.now = [now] { return now; };
    options.before_removal = std::move(before);
    schedule::FilePurger purger(*store_, *objects_, options);
    auto n = purger.RunDue();
    EXPECT_TRUE(n.ok()) << n.error().message;
    return n.ok() ? *n : -1;
  }

  std::filesystem::path dir_;
  std::unique_ptr<objects::ObjectStore> objects_;
};

// The 30 days run from 31 January over the 28 days of February to 2 March. The first run comes one
// hour before that day.
TEST_F(FilePurgeTest, DeletesTheBytesOfClosedRequestsOnTheirDayAndNeverHeldOnes) {
  // Closed at noon UTC on 2025-01-31 with 30 days: deleted on 2025-03-02, not before.
  EXPECT_EQ(RunAt(PurgeUtc(2025, 3, 1, 23)), 0);
  EXPECT_TRUE(HasBytes("tenant-a", "f-1", "r-closed"));
  // Midnight is enough although the request closed at noon: the time is counted in calendar days,
  // not as 720 hours, which would end at noon on 2 March.
  EXPECT_EQ(RunAt(PurgeUtc(2025, 3, 2, 0)), 2);
  EXPECT_FALSE(HasBytes("tenant-a", "f-1", "r-closed"));
  EXPECT_FALSE(HasBytes("tenant-a", "f-2", "r-closed"));
  EXPECT_EQ(File("tenant-a", "f-1")["purgedAt"], "2025-03-02T00:00:00.000Z");
  // Kept: a held file, a held request's file, an open request's file, another custody mode.
  EXPECT_TRUE(HasBytes("tenant-a", "f-kept", "r-closed"));
  EXPECT_TRUE(HasBytes("tenant-a", "f-held-request", "r-held"));
  EXPECT_TRUE(HasBytes("tenant-a", "f-open", "r-open"));
  EXPECT_TRUE(HasBytes("tenant-b", "f-other", "r-other"));
  EXPECT_TRUE(File("tenant-a", "f-kept")["purgedAt"].is_null());
  // One event per purged file; the four kept files leave none.
  EXPECT_EQ(PurgeEvents(), 2);
  // Nothing twice.
  EXPECT_EQ(RunAt(PurgeUtc(2025, 4, 1)), 0);
  EXPECT_EQ(PurgeEvents(), 2);
}

// The runs are on 2026-01-01, long after the files of r-closed fell due, so nothing but the
// changed setting can hold them back.
TEST_F(FilePurgeTest, AnAgencyWideHoldOrNoDeleteAfterTimeDeletesNothing) {
  for (const json& change :
       {json{{"id", "tenant-a"}, {"legalHold", true}},
        json{{"id", "tenant-a"}, {"legalHold", false}, {"retentionDays", "never"}}}) {
    auto changed = store_->With([&](store::ModelStore& models) {
      return models.Update(*models.schema().FindModel("Tenant"), "tenant-a", change);
    });
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(RunAt(PurgeUtc(2026, 1, 1)), 0) << change.dump();
    EXPECT_TRUE(HasBytes("tenant-a", "f-1", "r-closed"));
  }
}

TEST_F(FilePurgeTest, ACrashBetweenRecordAndRemovalRemovesTheBytesLaterWithoutASecondRecord) {
  // The hook runs after the purge is recorded and before the bytes go; answering false stops
  // there. Both files therefore count as purged while their bytes remain.
  EXPECT_EQ(RunAt(PurgeUtc(2025, 3, 2), [] { return false; }), 2);  // "crashes" before removal
  EXPECT_TRUE(HasBytes("tenant-a", "f-1", "r-closed"));
  EXPECT_FALSE(File("tenant-a", "f-1")["purgedAt"].is_null());
  EXPECT_EQ(PurgeEvents(), 2);
  // The second run finds the two files already recorded, so it counts 0 and adds no event, yet it
  // still removes the leftover bytes.
  EXPECT_EQ(RunAt(PurgeUtc(2025, 3, 2, 1)), 0);
  EXPECT_FALSE(HasBytes("tenant-a", "f-1", "r-closed"));
  EXPECT_FALSE(HasBytes("tenant-a", "f-2", "r-closed"));
  EXPECT_EQ(PurgeEvents(), 2);
}

// After each refused attempt to lift the hold the record or the later purge is checked too, so
// that an error answer with a changed record would not pass.
TEST_F(FilePurgeTest, AFileHoldIsPlacedByItsOperationOnlyInTheCallersAgency) {
  const char* kHold =
      "mutation ($f: ID!, $h: Boolean!) { setFileNodeLegalHold(fileId: $f, hold: $h) }";
  EXPECT_EQ(Ok(alice_, kHold, "setFileNodeLegalHold", {{"f", "f-1"}, {"h", true}}), true);
  EXPECT_EQ(File("tenant-a", "f-1")["legalHold"], true);
  EXPECT_TRUE(Run(bob_, kHold, {{"f", "f-1"}, {"h", false}}).contains("errors"));
  EXPECT_EQ(File("tenant-a", "f-1")["legalHold"], true);
  // Same user and agency as alice_ with only the roles replaced, so the refusal comes from the
  // role.
  ops::CallContext clerk = alice_;
  clerk.roles = {"intake-clerk"};
  EXPECT_TRUE(Run(clerk, kHold, {{"f", "f-1"}, {"h", false}}).contains("errors"));
  EXPECT_EQ(RunAt(PurgeUtc(2025, 3, 2)), 1);  // only f-2 goes
  EXPECT_TRUE(HasBytes("tenant-a", "f-1", "r-closed"));
  // A file already deleted cannot be held.
  auto late = Run(alice_, kHold, {{"f", "f-2"}, {"h", true}});
  // f-2 lost its bytes in the run above, so a hold would have nothing left to protect.
  EXPECT_NE(FirstError(late).find("already deleted"), std::string::npos) << late.dump();
}

}  // namespace
}  // namespace tavrimo::testing
