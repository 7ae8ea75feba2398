// The permission table against the schema (every root field has a rule, every rule names
// something real), its parser's refusals, and the registry's refusal of a name registered twice.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/data_service.h"
#include "data_fixture.h"
#include "graphql/schema.h"
#include "ops/shared/op_registry.h"
#include "ops/shared/permissions.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Parses the text afresh on each call, so a case can edit its copy without affecting the next one.
json EmbeddedTable() { return json::parse(ops::EmbeddedPermissionsText()); }

// Turns the edited table back into text because Parse takes text, then compares it with the
// embedded schema. If parsing fails, the placeholder entry lets the caller's matcher fail with
// something readable instead of using a failed result.
std::vector<std::string> MismatchesOf(const json& table) {
  auto parsed = ops::PermissionTable::Parse(table.dump());
  EXPECT_TRUE(parsed.ok()) << parsed.error().message;
  if (!parsed) return {"unparsable"};
  return parsed->Mismatches(*graphql::EmbeddedSchema());
}

TEST(PermissionTableTest, EmbeddedTableCoversTheSchemaExactly) {
  // On failure the matcher prints the mismatches, which name the rules to add or remove.
  EXPECT_THAT(ops::PermissionTable::Embedded().Mismatches(*graphql::EmbeddedSchema()), IsEmpty());
}

TEST(PermissionTableTest, MismatchesWithTheSchemaAreReported) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    const char* problem;
  };
  // Covers both directions: something in the schema without a rule, and a rule for something the
  // schema lacks. The public flag is likewise compared both ways with @aws_api_key.
  const std::vector<Case> cases = {
      {"operation without a rule", [](json& t) { t["operations"].erase("submitRequest"); },
       "Mutation.submitRequest has no permission rule"},
      {"query without a rule", [](json& t) { t["operations"].erase("searchRequestFiles"); },
       "Query.searchRequestFiles has no permission rule"},
      {"operation the schema lacks",
       [](json& t) {
         // The rule has to be well formed, with a role set the table knows; otherwise parsing
         // would fail before the comparison with the schema.
         t["operations"]["launchRocket"] = {{"allow", "admin"}};
       },
       "operation launchRocket is not in the schema"},
      {"model action without a rule", [](json& t) { t["models"]["Fee"].erase("delete"); },
       "model Fee has no rule for delete"},
      {"model the schema lacks",
       [](json& t) {
         t["models"]["Spaceship"] = {{"list", "staff"}};
       },
       "model Spaceship is not in the schema"},
      {"subscription without a rule",
       [](json& t) { t["subscriptions"].erase("onCreateDeskEvent"); },
       "Subscription.onCreateDeskEvent has no permission rule"},
      {"subscription the schema lacks",
       [](json& t) { t["subscriptions"]["onDeleteEverything"] = "staff"; },
       "subscription onDeleteEverything is not in the schema"},
      {"public rule on a staff-only field",
       [](json& t) { t["operations"]["sendLetter"]["public"] = true; },
       "Mutation.sendLetter is public in the table but not @aws_api_key in the schema"},
      {"public field not public in the table",
       [](json& t) { t["operations"]["magicLinkGuest"]["public"] = false; },
       "Mutation.magicLinkGuest is @aws_api_key in the schema but not public in the table"},
  };
  for (const auto& c : cases) {
    json table = EmbeddedTable();
    c.change(table);
    // Contains allows for further mismatches, so a case need not list every consequence of its
    // change.
    EXPECT_THAT(MismatchesOf(table), ::testing::Contains(c.problem)) << c.what;
  }
}

TEST(PermissionTableTest, UnusableEntriesAreRefused) {
  struct Case {
    std::function<void(json&)> change;
    const char* message;
  };
  // Unlike the mismatches above, these entries make Parse itself fail, so the schema is not
  // consulted.
  const std::vector<Case> cases = {
      {[](json& t) { t["operations"]["sendLetter"]["allow"] = "wizards"; },
       "unknown role set wizards"},
      {[](json& t) { t["operations"]["sendLetter"]["allow"] = 7; },
       "allow must name a role set or list roles"},
      {[](json& t) { t["operations"]["sendLetter"]["scope"] = "planet"; }, "unknown scope planet"},
      {[](json& t) { t["operations"]["sendLetter"]["scope"] = "dept"; },
       "scope dept needs scopeArg"},
      {[](json& t) { t["models"]["Fee"]["archive"] = "staff"; }, "unknown model action"},
  };
  for (const auto& c : cases) {
    json table = EmbeddedTable();
    c.change(table);
    auto parsed = ops::PermissionTable::Parse(table.dump());
    ASSERT_FALSE(parsed.ok()) << c.message;
    EXPECT_THAT(parsed.error().message, HasSubstr(c.message));
  }
  // Valid JSON of the wrong shape is refused, as is text that is not JSON at all.
  EXPECT_FALSE(ops::PermissionTable::Parse("[1, 2]").ok());
  EXPECT_FALSE(ops::PermissionTable::Parse("{not json").ok());
}

TEST(PermissionTableTest, RoleListsAndPublicClientAreMatchedExactly) {
  auto parsed = ops::PermissionTable::Parse(R"({"roleSets": {"officers": ["rao", "tenant-admin"]},
    "operations": {"a": {"allow": "officers"}, "b": {"allow": ["reviewer"], "public": true}}})");
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  ops::CallContext caller;
  // Reuses one caller but sets both roles and api_key on each call, so nothing carries over
  // between checks. The operation must be in the table, because the result of ForOperation is
  // dereferenced.
  const auto check = [&](const char* op, std::vector<std::string> roles, bool api_key) {
    caller.roles = std::move(roles);
    caller.api_key = api_key;
    return ops::CheckRole(*parsed->ForOperation(op), caller, op, "Mutation").ok();
  };
  // One matching role is enough; the other roles held do no harm.
  EXPECT_TRUE(check("a", {"auditor", "rao"}, false));
  EXPECT_FALSE(check("a", {" rao"}, false));  // no trimming: " rao" is no role
  EXPECT_FALSE(check("a", {}, false));
  // Without a public flag on the rule, the public client is refused.
  EXPECT_FALSE(check("a", {}, true));
  EXPECT_TRUE(check("b", {}, true));
  // A public rule opens the operation to the public client only; a signed-in member still needs a
  // listed role.
  EXPECT_FALSE(check("b", {"rao"}, false));
  EXPECT_EQ(parsed->ForOperation("c"), nullptr);
}

TEST(OpRegistryTest, NameRegisteredTwiceKeepsTheFirstAndFailsTheCheck) {
  ops::OpRegistry registry;
  registry.Add("ping", [](ops::OpEnv&, const json&) -> Result<json> { return json("first"); });
  EXPECT_TRUE(registry.Check().ok());
  // The second Add does not report anything by itself; the clash is remembered and comes out in
  // Check.
  registry.Add("ping", [](ops::OpEnv&, const json&) -> Result<json> { return json("second"); });
  registry.AddStaged("pong", [](ops::StagedEnv&, const json&) -> Result<json> { return json(1); });
  registry.AddStaged("pong", [](ops::StagedEnv&, const json&) -> Result<json> { return json(2); });
  const auto check = registry.Check();
  ASSERT_FALSE(check.ok());
  // Staged and ordinary operations are reported together in one message, with each name given
  // once.
  EXPECT_EQ(check.error().message, "operations registered more than once: ping, pong");
  // The name stays usable after the clash, so lookups alone would not reveal it.
  ASSERT_NE(registry.Find("ping"), nullptr);
  EXPECT_TRUE(registry.Find("ping")->op != nullptr);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DataServiceStartTest : public DataFixture {};

TEST_F(DataServiceStartTest, ServiceWithAnOperationRegisteredTwiceIsNotReady) {
  EXPECT_TRUE(service_->Ready().ok());
  app::OptionalServices extra;
  extra.extra_ops = [](ops::OpRegistry& registry) {
    // This name is already taken by a built-in operation, which is what causes the clash. The
    // handler's result does not matter here.
    registry.Add("submitRequest",
                 [](ops::OpEnv&, const json&) -> Result<json> { return json(nullptr); });
  };
  // Construction still completes despite the clash; the problem is reported through Ready.
  app::DataService clashing(*store_, uploads_, desk_, extra);
  const auto ready = clashing.Ready();
  ASSERT_FALSE(ready.ok());
  EXPECT_THAT(ready.error().message, HasSubstr("registered more than once: submitRequest"));
}

}  // namespace
}  // namespace tavrimo::testing
