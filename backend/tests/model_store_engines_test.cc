// The model store gives the same answers on both engines: the same tables from the schema, the
// same records, tenant isolation, paging and the compare-and-set that guards versions.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/sqlite.h"
#include "graphql/schema.h"
#include "scratch_postgres.h"
#include "store/model_store.h"

namespace tavrimo::store {
namespace {

using json = nlohmann::json;

// Every TEST_P body runs once for each engine named at the bottom. GoogleTest builds a new fixture
// each time, so SetUp opens a database and migrates it again before each test.
class ModelStoreEnginesTest : public ::testing::TestWithParam<db::Engine> {
 protected:
  void SetUp() override {
    auto schema = graphql::EmbeddedSchema();
    // Keeps a share of the schema for the whole test, since the store is built on *schema_ and
    // request_ is looked up in it.
    schema_ = schema;
    if (GetParam() == db::Engine::kPostgres) {
      auto target = testing::FreshPostgresDatabase();
      // A fatal failure ends SetUp, and GoogleTest then skips the test body, so no test runs with
      // a null db_ or models_.
      ASSERT_TRUE(target.ok()) << target.error().message;
      auto db = db::Database::Connect(*target);
      ASSERT_TRUE(db.ok()) << db.error().message;
      db_ = std::make_unique<db::Database>(std::move(*db));
    } else {
      auto db = db::Database::OpenInMemory();
      ASSERT_TRUE(db.ok());
      db_ = std::make_unique<db::Database>(std::move(*db));
    }
    // Needs db_ and schema_ set first. The fixed 32-byte key signs the page tokens, and the one
    // store both issues and reads them back.
    models_ = std::make_unique<ModelStore>(*db_, *schema_, PageTokenSigner(std::string(32, 'k')));
    auto migrated = models_->Migrate();
    ASSERT_TRUE(migrated.ok()) << migrated.error().message;
    request_ = schema_->FindModel("Request");
    ASSERT_NE(request_, nullptr);
  }

  // The name holds a quote, a semicolon and SQL text, so a statement built by pasting values in
  // would break. The Result is returned unchecked because one test expects a refusal.
  Result<json> CreateRequest(const std::string& tenant, const std::string& id,
                             std::int64_t version) {
    return models_->Create(*request_, tenant,
                           {{"id", id},
                            {"status", "intake"},
                            {"requesterName", "Ann O'Neil; DROP TABLE x"},
                            {"clockVersion", version}});
  }

  // Members are destroyed in reverse order, so models_ goes before the database and schema it was
  // built on.
  std::shared_ptr<const graphql::Schema> schema_;
  std::unique_ptr<db::Database> db_;
  std::unique_ptr<ModelStore> models_;
  const graphql::ModelInfo* request_ = nullptr;
};

TEST_P(ModelStoreEnginesTest, MigratingAgainChangesNothing) {
  ASSERT_TRUE(CreateRequest("tenant-a", "r1", 1).ok());
  // SetUp has already migrated once. With r1 written in between, the lookup below would come back
  // empty if the second run rebuilt the tables.
  auto again = models_->Migrate();
  ASSERT_TRUE(again.ok()) << again.error().message;
  auto found = models_->Get(*request_, "tenant-a", "r1");
  ASSERT_TRUE(found.ok() && found->has_value());
}

TEST_P(ModelStoreEnginesTest, RecordsRoundTripAndStayInTheirTenant) {
  auto created = CreateRequest("tenant-a", "r1", 7);
  ASSERT_TRUE(created.ok()) << created.error().message;
  auto found = models_->Get(*request_, "tenant-a", "r1");
  ASSERT_TRUE(found.ok() && found->has_value()) << (found.ok() ? "" : found.error().message);
  EXPECT_EQ((**found)["requesterName"], "Ann O'Neil; DROP TABLE x");
  EXPECT_EQ((**found)["clockVersion"], 7);
  EXPECT_EQ((**found)["status"], "intake");

  // The id exists, but under tenant-a. The lookup succeeds with an empty optional instead of
  // failing, which is why ok() and has_value() are checked apart.
  auto other = models_->Get(*request_, "tenant-b", "r1");
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(other->has_value());
  ListRequest list;
  list.model = request_;
  auto page = models_->List("tenant-b", list);
  ASSERT_TRUE(page.ok()) << page.error().message;
  EXPECT_TRUE(page->items.empty());
  // A write differs from a read here: a record of another tenant is an error, kNotFound, not an
  // empty success.
  auto update = models_->Update(*request_, "tenant-b", {{"id", "r1"}, {"status", "closed"}});
  ASSERT_FALSE(update.ok());
  EXPECT_EQ(update.error().code, ErrorCode::kNotFound);
  auto removed = models_->Delete(*request_, "tenant-b", "r1");
  ASSERT_FALSE(removed.ok());

  // The conflict also proves that the refused delete above left r1 in place.
  auto duplicate = CreateRequest("tenant-a", "r1", 1);
  ASSERT_FALSE(duplicate.ok());
  EXPECT_EQ(duplicate.error().code, ErrorCode::kConflict);
}

TEST_P(ModelStoreEnginesTest, AStaleVersionIsAConflict) {
  ASSERT_TRUE(CreateRequest("tenant-a", "r1", 3).ok());
  // The arguments after the id are the guarded field, the value it is expected to hold and the
  // changes. The record holds 3 and 2 is expected, so nothing may be written.
  auto stale = models_->UpdateIf(*request_, "tenant-a", "r1", "clockVersion", 2,
                                 {{"status", "routed"}, {"clockVersion", 3}});
  ASSERT_FALSE(stale.ok());
  EXPECT_EQ(stale.error().code, ErrorCode::kConflict);
  EXPECT_NE(stale.error().message.find("version conflict"), std::string::npos);
  // Now 3 is expected and 3 is stored, so the change applies and moves the version to 4.
  auto fresh = models_->UpdateIf(*request_, "tenant-a", "r1", "clockVersion", 3,
                                 {{"status", "routed"}, {"clockVersion", 4}});
  ASSERT_TRUE(fresh.ok()) << fresh.error().message;
  EXPECT_EQ((*fresh)["status"], "routed");
  EXPECT_EQ((*fresh)["clockVersion"], 4);
  // A missing value is matched by a null expectation, and only by it.
  ASSERT_TRUE(models_->Create(*request_, "tenant-a", {{"id", "r2"}, {"status", "intake"}}).ok());
  EXPECT_FALSE(
      models_->UpdateIf(*request_, "tenant-a", "r2", "clockVersion", 0, {{"clockVersion", 1}})
          .ok());
  // This passes only if the refused call above wrote nothing: had it stored 1, null would no
  // longer match.
  EXPECT_TRUE(
      models_->UpdateIf(*request_, "tenant-a", "r2", "clockVersion", nullptr, {{"clockVersion", 1}})
          .ok());
}

TEST_P(ModelStoreEnginesTest, PagesCoverEveryRecordOnceInOrder) {
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(CreateRequest("tenant-a", "r" + std::to_string(i), i).ok());
  // This record also has the status "intake", so only the tenant keeps it out of the pages.
  ASSERT_TRUE(CreateRequest("tenant-b", "other", 0).ok());
  ListRequest list;
  list.model = request_;
  // Five records at two a page come as r0 r1, then r2 r3, then r4.
  list.limit = 2;
  list.filter = {{"status", {{"eq", "intake"}}}};
  std::vector<std::string> seen;
  // Three rounds are enough. The bound stops the loop if a token is handed out on every page.
  for (int pages = 0; pages < 5; ++pages) {
    auto page = models_->List("tenant-a", list);
    ASSERT_TRUE(page.ok()) << page.error().message;
    for (const auto& item : page->items) seen.push_back(item["id"]);
    if (!page->next_token) break;
    // Only the token changes between rounds; the model, filter and limit stay as they were for the
    // first page.
    list.next_token = page->next_token;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
}

TEST_P(ModelStoreEnginesTest, FiltersSelectTheSameRecords) {
  // "Cy 100%_" contains both SQL LIKE wildcards, for the literal match below.
  const std::vector<std::pair<std::string, std::string>> people = {
      {"r1", "Ann Lee"}, {"r2", "Bo Ng"}, {"r3", "Annette Roy"}, {"r4", "Cy 100%_"}};
  for (const auto& [id, name] : people) {
    ASSERT_TRUE(models_->Create(*request_, "tenant-a", {{"id", id}, {"requesterName", name}}).ok());
  }
  // r5 has no requesterName at all, which is what separates the missing-value cases.
  ASSERT_TRUE(models_->Create(*request_, "tenant-a", {{"id", "r5"}}).ok());
  struct FilterCase {
    const char* name;
    json filter;
    std::vector<std::string> ids;
  };
  // For "between", "Cy 100%_" sorts after "C" because it is longer, so only "Bo Ng" fits. r5
  // counts for ne and notContains, but negating beginsWith with "not" leaves it out.
  const std::vector<FilterCase> cases = {
      {"eq", {{"requesterName", {{"eq", "Bo Ng"}}}}, {"r2"}},
      {"ne counts a missing value",
       {{"requesterName", {{"ne", "Bo Ng"}}}},
       {"r1", "r3", "r4", "r5"}},
      {"beginsWith", {{"requesterName", {{"beginsWith", "Ann"}}}}, {"r1", "r3"}},
      {"contains is literal", {{"requesterName", {{"contains", "0%_"}}}}, {"r4"}},
      {"notContains", {{"requesterName", {{"notContains", "Ann"}}}}, {"r2", "r4", "r5"}},
      {"between", {{"requesterName", {{"between", {"B", "C"}}}}}, {"r2"}},
      {"in", {{"requesterName", {{"in", {"Bo Ng", "Ann Lee"}}}}}, {"r1", "r2"}},
      {"missing", {{"requesterName", {{"attributeExists", false}}}}, {"r5"}},
      {"or and not",
       {{"or", json::array({{{"requesterName", {{"eq", "Bo Ng"}}}},
                            {{"not", {{"requesterName", {{"beginsWith", "A"}}}}}}})}},
       {"r2", "r4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListRequest list;
    list.model = request_;
    list.filter = c.filter;
    auto page = models_->List("tenant-a", list);
    ASSERT_TRUE(page.ok()) << page.error().message;
    std::vector<std::string> ids;
    for (const auto& item : page->items) ids.push_back(item["id"]);
    // The comparison includes order: "in" names Bo Ng first, yet r1 comes before r2.
    EXPECT_EQ(ids, c.ids);
  }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ModelStoreEnginesTest,
                         ::testing::Values(db::Engine::kSqlite, db::Engine::kPostgres),
                         [](const ::testing::TestParamInfo<db::Engine>& param_info) {
                           // Gives the test names a readable suffix in place of the default index
                           // 0 or 1.
                           return param_info.param == db::Engine::kSqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace tavrimo::store
