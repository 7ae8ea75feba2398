// Reads and writes of the store's side tables and scans, as operations use them: each answers
// within one agency only.

#include <gtest/gtest.h>

#include "graphql/schema.h"
#include "store/device_sessions.h"
#include "store/field_scan.h"
#include "store/store.h"

namespace tavrimo::store {
namespace {

using json = nlohmann::json;

// Exercises an in-memory store through its functions and model methods directly, with no service
// layer in between. Each test runs its whole body inside one With callback, which hands it the
// ModelStore; functions that want the raw database get it through models.db(). SetUp builds a
// fresh store from the embedded schema for each test, so rows left by one test cannot be seen by
// another and the fixed ids can be reused.
class StoreSideTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = Store::OpenInMemory(graphql::EmbeddedSchema());
    ASSERT_TRUE(store.ok()) << store.error().message;
    store_ = std::move(store).value();
  }
  std::unique_ptr<Store> store_;
};

TEST_F(StoreSideTablesTest, ADeviceSessionIsFoundOnlyInItsAgency) {
  store_->With([](ModelStore& models) {
    // The three strings are read back below as device_id, user_id and session_id in this order;
    // swapping two of them would still compile.
    ASSERT_TRUE(SaveDeviceSession(models.db(), "tenant-a", {"dev-1", "alice", "sess-1"}).ok());
    auto by_session = FindDeviceBySession(models.db(), "tenant-a", "sess-1");
    ASSERT_TRUE(by_session.ok() && by_session->has_value());
    EXPECT_EQ((*by_session)->device_id, "dev-1");
    EXPECT_EQ((*by_session)->user_id, "alice");
    auto by_device = FindDeviceSession(models.db(), "tenant-a", "dev-1");
    ASSERT_TRUE(by_device.ok() && by_device->has_value());
    EXPECT_EQ((*by_device)->session_id, "sess-1");
    // A miss is an ok result holding an empty optional, not an error, so the two layers are
    // checked one after the other.
    auto elsewhere = FindDeviceBySession(models.db(), "tenant-b", "sess-1");
    ASSERT_TRUE(elsewhere.ok());
    EXPECT_FALSE(elsewhere->has_value());
    auto other_device = FindDeviceSession(models.db(), "tenant-b", "dev-1");
    ASSERT_TRUE(other_device.ok());
    EXPECT_FALSE(other_device->has_value());
  });
}

TEST_F(StoreSideTablesTest, AFieldScanVisitsTheAgencysMatchingRowsOldestFirst) {
  store_->With([](ModelStore& models) {
    const auto& request = *models.schema().FindModel("Request");
    const std::vector<std::tuple<std::string, std::string, std::string>> rows = {
        {"tenant-a", "r1", "routed"},
        {"tenant-a", "r2", "closed"},
        {"tenant-b", "r3", "routed"},
        {"tenant-a", "r4", "intake"}};
    for (const auto& [tenant, id, status] : rows)
      ASSERT_TRUE(models.Create(request, tenant, {{"id", id}, {"status", status}}).ok());
    // Of the four rows, r2 drops out for its status and r3 for its tenant, which leaves r1 and r4
    // in the order they were created.
    FieldScan scan;
    scan.model = &request;
    scan.tenant = "tenant-a";
    scan.fields = {"id", "status"};
    scan.in_field = "status";
    scan.in_values = {"intake", "routed"};
    std::vector<std::string> seen;
    auto walked = ForEachRow(models.db(), scan, [&](const db::Statement& row) -> Status {
      // Columns are read by position, following scan.fields: 0 is id and 1 is status.
      seen.push_back(row.Text(0) + ":" + row.Text(1));
      return Status::Ok();
    });
    ASSERT_TRUE(walked.ok()) << walked.error().message;
    EXPECT_EQ(seen, (std::vector<std::string>{"r1:routed", "r4:intake"}));

    // The visitor's error stops the walk and comes back.
    int visits = 0;
    // The scan still matches two rows, so a count of 1 proves the early stop.
    auto stopped = ForEachRow(models.db(), scan, [&](const db::Statement&) -> Status {
      ++visits;
      return Error::Internal("stop");
    });
    EXPECT_FALSE(stopped.ok());
    EXPECT_EQ(visits, 1);

    scan.fields = {"id", "noSuchField"};
    auto refused = ForEachRow(models.db(), scan, [](const db::Statement&) { return Status::Ok(); });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::kInvalidArgument);
  });
}

TEST_F(StoreSideTablesTest, TheSoleAgencyIsKnownOnlyWhileThereIsExactlyOne) {
  store_->With([](ModelStore& models) {
    const auto& tenant = *models.schema().FindModel("Tenant");
    // Zero, one and two records are tried on the same store; none and two both answer ok without a
    // value.
    auto none = models.SoleRecordTenant(tenant);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
    ASSERT_TRUE(models.Create(tenant, "tenant-a", {{"id", "tenant-a"}, {"name", "A"}}).ok());
    auto one = models.SoleRecordTenant(tenant);
    ASSERT_TRUE(one.ok() && one->has_value());
    EXPECT_EQ(**one, "tenant-a");
    ASSERT_TRUE(models.Create(tenant, "tenant-b", {{"id", "tenant-b"}, {"name", "B"}}).ok());
    auto two = models.SoleRecordTenant(tenant);
    ASSERT_TRUE(two.ok());
    EXPECT_FALSE(two->has_value());
  });
}

}  // namespace
}  // namespace tavrimo::store
