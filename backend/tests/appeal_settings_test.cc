// The agency's state copy address: only an administrator sets it, only through its operation,
// only as one plain address, and only for the caller's own agency.

#include <gtest/gtest.h>

#include "data_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// The mutation takes no agency id, so the agency it changes can only come from the caller's
// context.
constexpr const char* kSet = "mutation ($e: String) { setStateCopyAddress(email: $e) }";
constexpr const char* kRead = "query ($id: ID!) { getTenant(id: $id) { stateCopyEmail } }";

class AppealSettingsTest : public DataFixture {
 protected:
  // Reads the setting back through the query under the caller's own tenant id, so a check covers
  // what that caller sees and not just what was written.
  json Stored(const ops::CallContext& caller) {
    return Ok(caller, kRead, "getTenant", {{"id", caller.tenant_id}})["stateCopyEmail"];
  }
};

TEST_F(AppealSettingsTest, AnAdministratorSetsAndClearsTheAddressOfTheirOwnAgency) {
  // Spaces around the address are dropped before it is stored, as the next check shows.
  ASSERT_FALSE(Run(alice_, kSet, {{"e", "  open.gov@state.example.us "}}).contains("errors"));
  EXPECT_EQ(Stored(alice_), "open.gov@state.example.us");
  EXPECT_TRUE(Stored(bob_).is_null()) << "another agency keeps its own setting";

  // Same agency with only the roles replaced, so the read depends on the weaker role alone.
  ops::CallContext clerk = alice_;
  clerk.roles = {"appeals-officer"};
  EXPECT_EQ(Stored(clerk), "open.gov@state.example.us") << "the appeals screen reads it";

  // An empty string clears the setting, and it then reads as null, not as "".
  ASSERT_FALSE(Run(alice_, kSet, {{"e", ""}}).contains("errors"));
  EXPECT_TRUE(Stored(alice_).is_null());
}

TEST_F(AppealSettingsTest, RefusesWhatIsNotOnePlainAddressAndOtherRoutes) {
  // A good value goes in first, so that the refusals below have something they must leave
  // untouched.
  ASSERT_FALSE(Run(alice_, kSet, {{"e", "coog@dos.example.gov"}}).contains("errors"));
  // In order: no at sign, a domain without a dot, two addresses, a trailing query, a display name,
  // a line break that would add a mail header, and a domain label starting with a hyphen.
  for (const char* bad :
       {"not an address", "a@b", "a@b.example, c@d.example", "a@b.example?cc=x@y.example",
        "Committee <a@b.example>", "a@b.example\r\nBcc: x@y.example", "a@-b.example"}) {
    EXPECT_FALSE(FirstError(Run(alice_, kSet, {{"e", bad}})).empty()) << bad;
  }
  // 250 letters plus the 10 characters of "@b.example" make 260, so only the length is at fault
  // here.
  EXPECT_FALSE(
      FirstError(Run(alice_, kSet, {{"e", std::string(250, 'a') + "@b.example"}})).empty());
  EXPECT_EQ(Stored(alice_), "coog@dos.example.gov") << "a refused value changes nothing";

  for (std::vector<std::string> roles : {std::vector<std::string>{"rao"}, {"appeals-officer"}}) {
    ops::CallContext weaker = alice_;
    weaker.roles = roles;
    EXPECT_NE(FirstError(Run(weaker, kSet, {{"e", "x@y.example"}})).find("Not Authorized"),
              std::string::npos);
  }
  const std::string plain = "mutation ($i: UpdateTenantInput!) { updateTenant(input: $i) { id } }";
  // Even an administrator is refused by the general update, and the error points to the separate
  // operation.
  EXPECT_NE(FirstError(Run(alice_, plain,
                           {{"i", {{"id", "tenant-a"}, {"stateCopyEmail", "x@y.example"}}}}))
                .find("its own operation"),
            std::string::npos);
  EXPECT_EQ(Stored(alice_), "coog@dos.example.gov");
}

}  // namespace
}  // namespace tavrimo::testing
