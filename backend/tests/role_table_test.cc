// The roles half of the permission table: what the user pool and the operations' own role
// questions read, and the parser's refusals of roles that do not exist.

#include "access/role_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "auth/user_pool.h"
#include "ops/shared/call_context.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;
using ::testing::HasSubstr;

// The comparison is between vectors, so order counts as well as content: KnownRoles must give the
// roles in the sequence the "roles" array of the embedded JSON lists them. A role added on one
// side alone fails here.
TEST(RoleTableTest, TheUserPoolAcceptsExactlyTheTablesRoles) {
  const json table = json::parse(access::EmbeddedPermissionsText());
  EXPECT_EQ(auth::KnownRoles(), table["roles"].get<std::vector<std::string>>());
  EXPECT_TRUE(access::RoleTable::Embedded().IsRole("rao"));
  EXPECT_FALSE(access::RoleTable::Embedded().IsRole("root"));
}

// One role that may write is enough to lose read-only standing: auditor alone would qualify, but
// auditor with reviewer does not.
TEST(RoleTableTest, ReadOnlyCallersAreThoseWhoseEveryRoleIsReadOnly) {
  struct Case {
    std::vector<std::string> roles;
    bool read_only;
  };
  const std::vector<Case> cases = {
      {{"supervisor"}, true},
      {{"auditor", "supervisor"}, true},
      {{"auditor", "reviewer"}, false},
      {{"rao"}, false},
  };
  for (const auto& c : cases) {
    ops::CallContext caller;
    caller.roles = c.roles;
    EXPECT_EQ(caller.ReadOnly(), c.read_only) << ::testing::PrintToString(c.roles);
  }
}

TEST(RoleTableTest, SetsTheOperationsAskAboutAreInTheTable) {
  const auto& table = access::RoleTable::Embedded();
  EXPECT_TRUE(table.InSet("admin", "tenant-admin"));
  EXPECT_FALSE(table.InSet("admin", "rao"));
  EXPECT_TRUE(table.InSet("changeDecisions", "rao"));
  EXPECT_FALSE(table.InSet("changeDecisions", "reviewer"));
  EXPECT_TRUE(table.InSet("departmentOnly", "dept-responder"));
  EXPECT_TRUE(table.InSet("escalation", "supervisor"));
  EXPECT_FALSE(table.InSet("escalation", "intake-clerk"));
  // A set name the table lacks answers false instead of failing, so a misspelled name at a call
  // site looks just like a role outside the set.
  EXPECT_FALSE(table.InSet("no-such-set", "rao"));
}

// All four texts are well-formed JSON, so each refusal comes from the checks on roles and not from
// the JSON parser.
TEST(RoleTableTest, RefusesRolesThatAreNotListed) {
  struct Case {
    const char* text;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {R"({"roles": []})", "roles must list"},
      {R"({"roles": ["rao"], "readOnlyRoles": ["auditor"]})",
       "readOnlyRoles names an unknown role"},
      {R"({"roles": ["rao"], "roleSets": {"x": ["rao", "boss"]}})",
       "roleSets.x names an unknown role boss"},
      {R"({"roles": ["rao"], "roleSets": {"x": "rao"}})", "roleSets.x must list roles"},
  };
  for (const auto& c : cases) {
    auto parsed = access::RoleTable::Parse(c.text);
    // ASSERT ends the test here if a text was accepted, because the next line reads an error that
    // a successful parse would not hold.
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_THAT(parsed.error().message, HasSubstr(c.problem)) << c.text;
  }
}

}  // namespace
}  // namespace tavrimo::testing
