// Signed-in devices are the user pool's sessions: signing one out ends its tokens at once.
#include <gtest/gtest.h>

#include "admin_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Devices and sessions are checked from both sides here: operations go through the data service,
// while tokens are tried directly on pool_. That shows a change to a device record really reaches
// the sign-in behind it.
class AdminDevicesTest : public AdminFixture {
 protected:
  // Pairs the caller handed to service operations with the tokens the pool issued for the same
  // person, so a test can act as them and then try their tokens.
  struct SignedIn {
    ops::CallContext caller;
    auth::AuthTokens tokens;
  };

  /// A member of tenant-a with a password, signed in once.
  SignedIn SignIn(const std::string& email, std::vector<std::string> roles) {
    auto added = pool_->AddUser({"tenant-a", email, roles, {}, std::string("Sturdy-Pass-2026!")});
    EXPECT_TRUE(added.ok());
    auto step = pool_->SignInWithPassword(email, "Sturdy-Pass-2026!", "10.1.1.1");
    // A sign-in can also answer with a challenge, as it does for invited people. These tests need
    // tokens straight away.
    EXPECT_TRUE(step.ok() && step->tokens.has_value());
    // The caller takes its user id from the pool, so service and pool speak of the same person.
    return {Member("tenant-a", added->user_id, roles), *step->tokens};
  }

  // Returns the device id from the reply, which later calls and record lookups use as their key.
  std::string Register(const ops::CallContext& caller, const std::string& label) {
    const json answer = Run(caller,
                            "mutation ($l: String!) { registerDevice(label: $l, installScope: "
                            "\"machine\") }",
                            {{"l", label}});
    EXPECT_FALSE(answer.contains("errors")) << answer.dump();
    return Reply(answer, "registerDevice").value("deviceId", "");
  }

  // Hands back the whole answer, so a test can assert either success or the wording of a refusal.
  json Revoke(const ops::CallContext& caller, const std::string& device) {
    return Run(caller, "mutation ($d: ID!) { revokeDevice(deviceId: $d) }", {{"d", device}});
  }
  json Rename(const ops::CallContext& caller, const std::string& device, const std::string& label) {
    return Run(caller, "mutation ($d: ID!, $l: String!) { renameDevice(deviceId: $d, label: $l) }",
               {{"d", device}, {"l", label}});
  }
};

TEST_F(AdminDevicesTest, SigningOutADeviceEndsItsRefreshAndAccessTokensAtOnce) {
  const auto desk = SignIn("front.desk@example.org", {"intake-clerk"});
  const auto other = SignIn("clerk.two@example.org", {"intake-clerk"});
  const std::string device = Register(desk.caller, "Front desk PC");
  EXPECT_EQ(Register(desk.caller, "Front desk PC"), device) << "the same sign-in is one device";
  const std::string others_device = Register(other.caller, "Clerk laptop");
  const json stored = Record("tenant-a", "Device", device);
  EXPECT_EQ(stored["registeredBy"], "user:" + desk.caller.user_id);
  EXPECT_EQ(stored["revoked"], false);
  // The token has to work before the revocation, or its failure afterwards would prove nothing.
  ASSERT_TRUE(pool_->Refresh(desk.tokens.refresh_token).ok());

  ASSERT_FALSE(Revoke(alice_, device).contains("errors"));
  EXPECT_FALSE(pool_->Refresh(desk.tokens.refresh_token).ok());
  EXPECT_FALSE(pool_->Verify(desk.tokens.access_token).ok());
  EXPECT_TRUE(pool_->Refresh(other.tokens.refresh_token).ok()) << "other sessions go on";
  const json revoked = Record("tenant-a", "Device", device);
  EXPECT_EQ(revoked["revoked"], true);
  EXPECT_EQ(revoked["revokedBy"], "user:alice");
  // One event after the first revocation and still one after the second: repeating the call
  // succeeds but records nothing more.
  EXPECT_EQ(EventsOfType("device.revoked").size(), 1u);
  EXPECT_FALSE(Revoke(alice_, device).contains("errors")) << "signing out twice is harmless";
  EXPECT_EQ(EventsOfType("device.revoked").size(), 1u);
  // A signed-out device can no longer be renamed, not even by an administrator.
  EXPECT_FALSE(FirstError(Rename(alice_, device, "Old PC")).empty());
  EXPECT_EQ(Record("tenant-a", "Device", others_device)["revoked"], false);
}

TEST_F(AdminDevicesTest, OnlyAdministratorsChangeOthersDevicesAndNobodyReachesAnotherAgency) {
  const auto desk = SignIn("front.desk@example.org", {"intake-clerk"});
  const auto other = SignIn("clerk.two@example.org", {"rao"});
  const std::string device = Register(desk.caller, "Front desk PC");

  EXPECT_NE(FirstError(Revoke(other.caller, device)).find("Not Authorized"), std::string::npos);
  EXPECT_NE(FirstError(Rename(other.caller, device, "Mine now")).find("Not Authorized"),
            std::string::npos);
  // bob_ belongs to tenant-b, so he gets the answer for a missing device and not a refusal of
  // rights.
  EXPECT_NE(FirstError(Revoke(bob_, device)).find("not found"), std::string::npos);
  // The general update must not set revoked back to false, which would bypass revokeDevice.
  EXPECT_NE(
      FirstError(Run(alice_,
                     "mutation ($d: ID!) { updateDevice(input: {id: $d, revoked: false}) { id "
                     "} }",
                     {{"d", device}}))
          .find("Not Authorized"),
      std::string::npos);
  // The refused calls left the session alone, so its refresh token still works.
  EXPECT_TRUE(pool_->Refresh(desk.tokens.refresh_token).ok());

  // The owner renames their own; blank and overlong names are refused.
  EXPECT_FALSE(Rename(desk.caller, device, "  Counter 1 ").contains("errors"));
  // Outer blanks are trimmed before storing, so "  Counter 1 " becomes "Counter 1".
  EXPECT_EQ(Record("tenant-a", "Device", device)["label"], "Counter 1");
  for (const std::string& bad : {std::string("   "), std::string(500, 'x'), std::string("a\nb")})
    EXPECT_FALSE(FirstError(Rename(desk.caller, device, bad)).empty());
  // Several renames were tried but one was accepted, and refused ones leave no event.
  EXPECT_EQ(EventsOfType("device.renamed").size(), 1u);

  // A caller without a session (a server-side call) has nothing to register.
  EXPECT_FALSE(FirstError(Run(alice_, "mutation { registerDevice(label: \"x\") }")).empty());
}

}  // namespace
}  // namespace tavrimo::testing
