// A member of one agency tries every model operation, index list and lifecycle operation on
// another agency's records and gets nothing back.

#include <gtest/gtest.h>

#include "data_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Checks, through GraphQL calls, that Bob of tenant B can neither read, change nor link what Alice
// of tenant A owns. The first test is driven by the schema: it walks the models and their indexes,
// seeds one record per model with values made here from each field's type, and builds the query
// text from model and index names, so a model added to the schema is covered without new code. A
// type not named here gets the string "x", and a list field gets one element. The other two tests
// use fixed operations on records that Alice creates.
json SampleValue(const graphql::ModelField& field) {
  const std::string& type = field.type.name;
  json scalar = type == "Int"           ? json(1)
                : type == "Float"       ? json(1.5)
                : type == "Boolean"     ? json(true)
                : type == "AWSDate"     ? json("2026-01-02")
                : type == "AWSDateTime" ? json("2026-01-02T03:04:05.000Z")
                : type == "AWSJSON"     ? json("{}")
                                        : json("x");
  return field.type.list ? json::array({scalar}) : scalar;
}

class TenantIsolationTest : public DataFixture {
 protected:
  /// One record of `model` in tenant A with every field filled; answers its id.
  std::string SeedInTenantA(const graphql::ModelInfo& model) {
    json input = json::object();
    for (const auto& field : model.fields) {
      // The id is set after the loop to a predictable value, and read-only fields are not offered
      // as input at all.
      if (field.name == "id" || field.read_only) continue;
      input[field.name] = SampleValue(field);
    }
    // This has to follow the loop, which would otherwise overwrite it with the sample "x" for a
    // field named tenantId; the record must name the tenant it is created under.
    input["tenantId"] = "tenant-a";
    input["id"] = "a-" + model.name;
    auto created = store_->With(
        [&](store::ModelStore& models) { return models.Create(model, "tenant-a", input); });
    // EXPECT is used because ASSERT cannot leave a function that returns a value. After a failure
    // the id is still returned.
    EXPECT_TRUE(created.ok()) << model.name << ": " << created.error().message;
    return input["id"];
  }
};

TEST_F(TenantIsolationTest, ModelOperationsSeeNothingOfAnotherTenant) {
  const auto& schema = store_->schema();
  for (const auto& model : schema.models()) {
    // Tenant has its own test below, where the record's id is the agency's name instead of a
    // seeded id such as a-Request.
    if (model.name == "Tenant") continue;
    const std::string id = SeedInTenantA(model);
    const std::string& m = model.name;
    // Alice (tenant A) sees it: the seeding worked.
    EXPECT_EQ(Ok(alice_, "query ($id: ID!) { get" + m + "(id: $id) { id } }", "get" + m,
                 {{"id", id}})["id"],
              id)
        << m;

    EXPECT_TRUE(
        Ok(bob_, "query ($id: ID!) { get" + m + "(id: $id) { id } }", "get" + m, {{"id", id}})
            .is_null())
        << m;
    // Filtering on the exact id asks for the foreign record directly, while the list after it has
    // no filter, so a leak shows up with or without one.
    auto listed = Ok(bob_,
                     "query ($f: Model" + m + "FilterInput) { list" + model.plural +
                         "(filter: $f) { items { id } } }",
                     "list" + model.plural, {{"f", {{"id", {{"eq", id}}}}}});
    EXPECT_TRUE(listed["items"].empty()) << m;
    // An empty list also relies on tenant B owning no record of these models; seeding one for Bob
    // in the fixture would break this check.
    auto all = Ok(bob_, "{ list" + model.plural + "(limit: 1000) { items { id } } }",
                  "list" + model.plural);
    EXPECT_TRUE(all["items"].empty()) << m;
    for (const auto& index : model.indexes) {
      // Apart from id and tenantId, seeding filled the fields from the same SampleValue, so this
      // key equals the one on Alice's record and would find it if the tenant were ignored.
      auto by_key =
          Ok(bob_,
             "query ($k: " + model.FindField(index.partition_key)->type.name + "!) { " +
                 index.query_field + "(" + index.partition_key + ": $k) { items { id } } }",
             index.query_field, {{"k", SampleValue(*model.FindField(index.partition_key))}});
      EXPECT_TRUE(by_key["items"].empty()) << index.query_field;
    }
    // The schema may have no such mutation for a model, or may give the name to another kind of
    // root field, so the check runs only where the kind is kUpdate.
    if (const auto* info = schema.FindRootField(graphql::OperationKind::kMutation, "update" + m);
        info != nullptr && info->kind == graphql::RootFieldKind::kUpdate) {
      auto updated =
          Run(bob_,
              "mutation ($input: Update" + m + "Input!) { update" + m + "(input: $input) { id } }",
              {{"input", {{"id", id}}}});
      EXPECT_TRUE(updated["data"]["update" + m].is_null()) << m;
      EXPECT_FALSE(FirstError(updated).empty()) << m;
    }
    if (const auto* info = schema.FindRootField(graphql::OperationKind::kMutation, "delete" + m);
        info != nullptr && info->kind == graphql::RootFieldKind::kDelete) {
      auto deleted =
          Run(bob_,
              "mutation ($input: Delete" + m + "Input!) { delete" + m + "(input: $input) { id } }",
              {{"input", {{"id", id}}}});
      // Only the null data is checked here; that the record survived is shown by Alice's read that
      // follows.
      EXPECT_TRUE(deleted["data"]["delete" + m].is_null()) << m;
    }
    // Still there, unchanged, for its own tenant.
    EXPECT_EQ(Ok(alice_, "query ($id: ID!) { get" + m + "(id: $id) { id } }", "get" + m,
                 {{"id", id}})["id"],
              id)
        << m;
  }
}

TEST_F(TenantIsolationTest, TenantRecordsAndForeignLinks) {
  EXPECT_TRUE(Ok(bob_, "{ getTenant(id: \"tenant-a\") { id } }", "getTenant").is_null());
  auto tenants = Ok(bob_, "{ listTenants { items { id } } }", "listTenants");
  ASSERT_EQ(tenants["items"].size(), 1u);
  EXPECT_EQ(tenants["items"][0]["id"], "tenant-b");
  // Bob cannot write into tenant A by naming it, nor link his records to A's.
  const std::string a_request = SubmitRequest(alice_, "Ann");
  // The two attempts fail differently: naming tenant-a as the owner is Not Authorized, while
  // keeping his own tenant and pointing requestId at Alice's request is reported as not found.
  auto foreign =
      Run(bob_, "mutation ($input: CreateAppealInput!) { createAppeal(input: $input) { id } }",
          {{"input", {{"tenantId", "tenant-a"}, {"requestId", a_request}}}});
  EXPECT_NE(FirstError(foreign).find("Not Authorized"), std::string::npos);
  auto linked =
      Run(bob_, "mutation ($input: CreateAppealInput!) { createAppeal(input: $input) { id } }",
          {{"input", {{"tenantId", "tenant-b"}, {"requestId", a_request}}}});
  EXPECT_NE(FirstError(linked).find("not found"), std::string::npos);
}

TEST_F(TenantIsolationTest, LifecycleOperationsRefuseAnotherTenantsIds) {
  const std::string request = SubmitRequest(alice_, "Ann");
  auto node =
      Ok(alice_,
         "mutation ($r: ID!) { createFileNode(requestId: $r, name: \"a.pdf\", size: 1) { id } }",
         "createFileNode", {{"r", request}});
  const std::string file = node["id"];
  // The expected status, version and state fit the freshly created records, so a mismatch there
  // cannot be what turns the calls down.
  const std::vector<std::pair<std::string, json>> calls = {
      {"mutation ($r: ID!) { moveRequestStatus(requestId: $r, expectedStatus: \"intake\", to: "
       "\"routed\") }",
       {{"r", request}}},
      {"mutation ($r: ID!) { recordClockEvent(requestId: $r, expectedVersion: 0, eventsJson: "
       "\"[]\", clockStateJson: \"{}\") }",
       {{"r", request}}},
      {"mutation ($r: ID!) { createFileNode(requestId: $r, name: \"b.pdf\", size: 1) { id } }",
       {{"r", request}}},
      {"mutation ($f: ID!) { getFileUploadUrl(fileNodeId: $f) }", {{"f", file}}},
      {"mutation ($f: ID!) { transitionFileNode(fileId: $f, expectedState: "
       "\"internal_pending_review\", to: \"discarded\") }",
       {{"f", file}}},
  };
  for (const auto& [query, variables] : calls) {
    auto answer = Run(bob_, query, variables);
    EXPECT_NE(FirstError(answer).find("not found"), std::string::npos)
        << query << " → " << answer.dump();
  }
  auto still = Ok(alice_, "query ($id: ID!) { getRequest(id: $id) { status clockVersion } }",
                  "getRequest", {{"id", request}});
  // A refused call could still have written something first; intake and version 0 show that
  // neither the move nor the clock event left a mark.
  EXPECT_EQ(still, json({{"status", "intake"}, {"clockVersion", 0}}));
}

}  // namespace
}  // namespace tavrimo::testing
