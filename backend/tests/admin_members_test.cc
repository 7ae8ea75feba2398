// Invitations, memberships and the rules that keep an agency administrable.
#include <gtest/gtest.h>

#include "admin_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

class AdminMembersTest : public AdminFixture {};

// Follows one invitation through to an active membership: mail, stored records, temporary sign-in,
// chosen password and a repeated invitation.
TEST_F(AdminMembersTest, InvitedPersonSignsInWithTheMailedPasswordAndMustChooseTheirOwn) {
  const json answer = Invite(
      alice_, {{"e", " New.Clerk@Example.org "}, {"n", "Nia Clerk"}, {"r", {"intake-clerk"}}});
  ASSERT_FALSE(answer.contains("errors")) << answer.dump();
  EXPECT_EQ(Reply(answer, "inviteUser"), (json{{"alreadyMember", false},
                                               {"canResend", false},
                                               {"status", "invited"},
                                               {"emailSent", true}}));
  ASSERT_EQ(mailer_.sent.size(), 1u);
  EXPECT_EQ(mailer_.sent[0].to, "new.clerk@example.org");
  EXPECT_NE(mailer_.sent[0].subject.find("tenant-a"), std::string::npos);
  // The password is read from the mail text, the same way the invited person would get it.
  const std::string temporary = TemporaryPasswordIn(0);
  ASSERT_FALSE(temporary.empty());

  // FindUserId gives a result holding an optional, hence the two value() calls: the first for the
  // lookup itself, the second for the user being there.
  auto membership = directory_->FindMembershipInTenant(
      pool_->FindUserId("new.clerk@example.org").value().value(), "tenant-a");
  ASSERT_TRUE(membership.ok() && membership->has_value());
  EXPECT_EQ((*membership)->status, "invited");
  EXPECT_EQ((*membership)->roles, std::vector<std::string>{"intake-clerk"});
  EXPECT_EQ(Record("tenant-a", "Membership", (*membership)->membership_id)["displayName"],
            "Nia Clerk");
  const auto invited = EventsOfType("member.invited");
  ASSERT_EQ(invited.size(), 1u);
  // The search is for the very password that was mailed, so a copy anywhere in the event payload
  // fails the test.
  EXPECT_EQ(invited[0]["payloadJson"].get<std::string>().find(temporary), std::string::npos)
      << "the temporary password is never recorded";

  auto first = pool_->SignInWithPassword("new.clerk@example.org", temporary, "10.0.0.1");
  ASSERT_TRUE(first.ok());
  // A correct temporary password leads to a challenge and not yet to tokens. The session in the
  // challenge must be sent back with the new password.
  ASSERT_TRUE(first->challenge.has_value());
  EXPECT_EQ(first->challenge->name, "NEW_PASSWORD_REQUIRED");
  auto chosen = pool_->RespondToChallenge(
      "NEW_PASSWORD_REQUIRED", first->challenge->session, "new.clerk@example.org",
      {{"NEW_PASSWORD", "Correct-Horse-42-battery"}}, "10.0.0.1");
  ASSERT_TRUE(chosen.ok());
  ASSERT_TRUE(chosen->tokens.has_value());
  // Nothing in the test changes the status itself. Completing the challenge in the pool is what
  // moves the membership from "invited" to "active", and it is read again here because the earlier
  // copy is out of date.
  auto now_active = directory_->FindMembershipInTenant((*membership)->user_id, "tenant-a");
  EXPECT_EQ((*now_active)->status, "active");

  // Inviting the same address again (any letter case) sends nothing new.
  const json again = Invite(alice_, {{"e", "NEW.CLERK@example.org"}, {"r", {"rao"}}});
  // The status is now "active", so there is no invitation left to resend and canResend stays
  // false.
  EXPECT_EQ(Reply(again, "inviteUser"), (json{{"alreadyMember", true},
                                              {"canResend", false},
                                              {"status", "active"},
                                              {"emailSent", false}}));
  EXPECT_EQ(mailer_.sent.size(), 1u);
}

// Covers a person who has not signed in yet: a resend replaces the temporary password and does not
// add a second valid one.
TEST_F(AdminMembersTest, ResendMailsAFreshPasswordAndTheOldOneStopsWorking) {
  ASSERT_FALSE(Invite(alice_, {{"e", "late@example.org"}, {"r", {"reviewer"}}}).contains("errors"));
  const std::string first = TemporaryPasswordIn(0);
  // A resend may leave the roles empty, because the pending membership already has them. A first
  // invitation with an empty list is refused.
  const json resent =
      Invite(alice_, {{"e", "late@example.org"}, {"r", json::array()}, {"s", true}});
  ASSERT_FALSE(resent.contains("errors")) << resent.dump();
  EXPECT_EQ(Reply(resent, "inviteUser")["canResend"], true);
  ASSERT_EQ(mailer_.sent.size(), 2u);
  const std::string second = TemporaryPasswordIn(1);
  EXPECT_NE(first, second);
  // The old password is tried after the resend and must fail, otherwise a lost first mail would
  // still open the account.
  EXPECT_FALSE(pool_->SignInWithPassword("late@example.org", first, "10.0.0.2").ok());
  auto step = pool_->SignInWithPassword("late@example.org", second, "10.0.0.2");
  ASSERT_TRUE(step.ok());
  // The new password is temporary too, so it again ends in a challenge.
  EXPECT_TRUE(step->challenge.has_value());
  EXPECT_EQ(EventsOfType("member.invitation-resent").size(), 1u);
}

TEST_F(AdminMembersTest, InvitationsOutsideTheRulesAreRefusedAndSendNothing) {
  // A real department of tenant-b, so the refusal below is about whose department it is and not
  // about an id that does not exist.
  const std::string other_dept =
      Ok(bob_,
         "mutation { createDepartment(input: {tenantId: \"tenant-b\", name: \"Police\"}) { id } }",
         "createDepartment")["id"];
  ASSERT_FALSE(Invite(bob_, {{"e", "taken@example.org"}, {"r", {"rao"}}}).contains("errors"));
  // Counted after bob_'s own invitation, which did send a mail, so the comparison at the end
  // covers just the refused ones.
  const std::size_t mails_before = mailer_.sent.size();
  // One refused invitation. The error is a fragment looked for inside the message, so the rest of
  // the wording may change.
  struct Case {
    const char* what;
    ops::CallContext caller;
    json vars;
    const char* error;
  };
  // The rows differ in the reason for refusal: input that breaks a rule, a conflict with stored
  // data, or a caller without the right. The last two send valid roles, so the caller's own role
  // is what stops them.
  const std::vector<Case> cases = {
      {"another agency's department",
       alice_,
       {{"e", "x@example.org"}, {"r", {"rao"}}, {"d", {other_dept}}},
       "Department not found"},
      {"an unknown role", alice_, {{"e", "x@example.org"}, {"r", {"overlord"}}}, "unknown role"},
      {"no role", alice_, {{"e", "x@example.org"}, {"r", json::array()}}, "at least one role"},
      {"a header break in the address",
       alice_,
       {{"e", "x@example.org\r\nBcc: all@example.org"}, {"r", {"rao"}}},
       ""},
      {"not an address", alice_, {{"e", "not-an-address"}, {"r", {"rao"}}}, "email address"},
      {"an address signed in with another agency",
       alice_,
       {{"e", "taken@example.org"}, {"r", {"rao"}}},
       "another agency"},
      {"a resend with nothing pending",
       alice_,
       {{"e", "nobody@example.org"}, {"r", json::array()}, {"s", true}},
       "no pending invitation"},
      {"a records officer",
       Member("tenant-a", "ro", {"rao"}),
       {{"e", "x@example.org"}, {"r", {"rao"}}},
       "Not Authorized"},
      {"a supervisor",
       Member("tenant-a", "su", {"supervisor"}),
       {{"e", "x@example.org"}, {"r", {"tenant-admin"}}},
       "Not Authorized"},
  };
  for (const auto& c : cases) {
    // Some error must come back, and it must hold the expected fragment. Otherwise a row could
    // pass by being refused for an unrelated reason.
    const std::string error = FirstError(Invite(c.caller, c.vars));
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  EXPECT_EQ(mailer_.sent.size(), mails_before);
  // Most rows use this address, so an account created before the checks had finished would show up
  // here.
  EXPECT_FALSE(pool_->FindUserId("x@example.org").value().has_value());
}

// Tries to remove the last administrator by status, by roles and through the plain update, then
// adds a second one and repeats a change that was refused before.
TEST_F(AdminMembersTest, TheAgencyAlwaysKeepsAnActiveAdministrator) {
  const std::string set_status =
      "mutation ($m: ID!, $s: String) { setMembership(membershipId: $m, status: $s) }";
  const std::string set_roles =
      "mutation ($m: ID!, $r: [String]) { setMembership(membershipId: $m, roles: $r) }";
  // The generic update is a second way to the same record, so the rule has to hold there as well.
  const std::string plain_update =
      "mutation ($i: UpdateMembershipInput!) { updateMembership(input: $i) { id } }";
  // Looks for this rule's own wording, so a refusal for another reason does not count as proof.
  const auto last_admin = [&](const json& answer) {
    return FirstError(answer).find("at least one active administrator") != std::string::npos;
  };
  EXPECT_TRUE(
      last_admin(Run(alice_, set_status, {{"m", alice_membership_}, {"s", "deactivated"}})));
  EXPECT_TRUE(last_admin(Run(alice_, set_roles, {{"m", alice_membership_}, {"r", {"rao"}}})));
  EXPECT_TRUE(last_admin(
      Run(alice_, plain_update, {{"i", {{"id", alice_membership_}, {"status", "deactivated"}}}})));
  // Here just some error is required and not the last-administrator wording, because the plain
  // update does not accept roles at all.
  EXPECT_FALSE(FirstError(Run(alice_, plain_update,
                              {{"i", {{"id", alice_membership_}, {"roles", {"rao"}}}}}))
                   .empty())
      << "roles change only through setMembership";
  // Shows that the refused deactivations were not stored in spite of the error.
  EXPECT_EQ(Record("tenant-a", "Membership", alice_membership_)["status"], "active");

  // An invited administrator does not count: they have not signed in yet.
  AddMembership("tenant-a", "pending-admin", {"tenant-admin"}, "invited");
  EXPECT_TRUE(last_admin(Run(alice_, set_roles, {{"m", alice_membership_}, {"r", {"rao"}}})));

  AddMembership("tenant-a", "second-admin", {"tenant-admin"});
  // The same change that failed above now succeeds, the only difference being a second active
  // administrator.
  EXPECT_FALSE(
      Run(alice_, set_roles, {{"m", alice_membership_}, {"r", {"rao"}}}).contains("errors"));
  EXPECT_EQ(Record("tenant-a", "Membership", alice_membership_)["roles"], json({"rao"}));
  const auto changed = EventsOfType("member.access-changed");
  // Five changes were refused and one accepted, so one event means that refusals are not recorded
  // as changes.
  ASSERT_EQ(changed.size(), 1u);
  // alice_ now holds just "rao", so finding "tenant-admin" in the payload shows that it also tells
  // what was taken away.
  EXPECT_NE(changed[0]["payloadJson"].get<std::string>().find("tenant-admin"), std::string::npos);
}

// Checks setMembership against targets, values and callers it must refuse, then makes one valid
// change to the same clerk.
TEST_F(AdminMembersTest, MembershipChangesStayInsideTheCallersAgency) {
  // One target on each side of the agency border: carol in tenant-b must stay out of reach, dora
  // in tenant-a may be changed.
  const std::string bobs = AddMembership("tenant-b", "carol", {"reviewer"});
  const std::string clerk = AddMembership("tenant-a", "dora", {"intake-clerk"});
  const std::string other_dept =
      Ok(bob_,
         "mutation { createDepartment(input: {tenantId: \"tenant-b\", name: \"Police\"}) { id } }",
         "createDepartment")["id"];
  // One document serves all rows. Its variables other than the membership id are optional, so a
  // row sends just the fields it wants to change.
  const std::string doc =
      "mutation ($m: ID!, $s: String, $r: [String], $d: [String], $e: Boolean) { "
      "setMembership(membershipId: $m, status: $s, roles: $r, deptScope: $d, "
      "emailNotifications: $e) }";
  struct Case {
    const char* what;
    ops::CallContext caller;
    json vars;
    const char* error;
  };
  // Something from another agency is answered as "not found", the same for members and
  // departments. The row with just an id shows that a call without any change is an error and not
  // a silent success.
  const std::vector<Case> cases = {
      {"another agency's member", alice_, {{"m", bobs}, {"s", "deactivated"}}, "not found"},
      {"another agency's department", alice_, {{"m", clerk}, {"d", {other_dept}}}, "not found"},
      {"an unknown role", alice_, {{"m", clerk}, {"r", {"root"}}}, "unknown role"},
      {"an invented status", alice_, {{"m", clerk}, {"s", "superuser"}}, "status must be"},
      {"nothing at all", alice_, {{"m", clerk}}, "nothing to change"},
      {"a records officer",
       Member("tenant-a", "ro", {"rao"}),
       {{"m", clerk}, {"e", false}},
       "Not Authorized"},
  };
  for (const auto& c : cases) {
    const std::string error = FirstError(Run(c.caller, doc, c.vars));
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  // The first row tried to deactivate this member, so the stored status is checked and not just
  // the error.
  EXPECT_EQ(Record("tenant-b", "Membership", bobs)["status"], "active");
  // Status and notifications go in one call, and both must be stored.
  EXPECT_FALSE(
      Run(alice_, doc, {{"m", clerk}, {"s", "deactivated"}, {"e", false}}).contains("errors"));
  const json stored = Record("tenant-a", "Membership", clerk);
  EXPECT_EQ(stored["status"], "deactivated");
  EXPECT_EQ(stored["emailNotifications"], false);
}

// Handing the records desk to a successor invites first and signs the leaver out after; the
// server's answers are what the hand-off decides on, so they must not change anything by accident.
TEST_F(AdminMembersTest, InvitingAnExistingMemberChangesNothingAndSaysWhereTheyStand) {
  // The address comes from AddMembership, so inviting GONE@tenant-a.example.org finds this member
  // in spite of the capitals.
  const std::string gone = AddMembership("tenant-a", "gone", {"reviewer"}, "deactivated");
  const std::string leaver = AddMembership("tenant-a", "leaver", {"rao"});
  // Asks for "rao" while the member is stored as "reviewer", so a role overwritten by the
  // invitation would be seen below.
  const json answer = Invite(alice_, {{"e", "GONE@tenant-a.example.org"}, {"r", {"rao"}}});
  EXPECT_EQ(Reply(answer, "inviteUser"), (json{{"alreadyMember", true},
                                               {"canResend", false},
                                               {"status", "deactivated"},
                                               {"emailSent", false}}));
  const json stored = Record("tenant-a", "Membership", gone);
  EXPECT_EQ(stored["status"], "deactivated") << "an invitation never reactivates anyone";
  EXPECT_EQ(stored["roles"], json({"reviewer"}));
  // Memberships added directly send no mail, so the list is empty unless the invitation sent one.
  EXPECT_TRUE(mailer_.sent.empty());
  EXPECT_TRUE(EventsOfType("member.invited").empty());

  // A successor with a new address: invited as records officer, then the leaver signed out.
  ASSERT_FALSE(Invite(alice_, {{"e", "next@example.org"}, {"r", {"rao"}}}).contains("errors"));
  const std::string set_status =
      "mutation ($m: ID!, $s: String) { setMembership(membershipId: $m, status: $s) }";
  // Deactivating the leaver is allowed because the agency still has alice_ as administrator. The
  // rule guards administrators, not records officers.
  EXPECT_FALSE(Run(alice_, set_status, {{"m", leaver}, {"s", "deactivated"}}).contains("errors"));
  EXPECT_EQ(Record("tenant-a", "Membership", leaver)["status"], "deactivated");
  // The leaver tries to deactivate the administrator with just the "rao" role and is refused for
  // lack of rights.
  EXPECT_NE(FirstError(Run(Member("tenant-a", "leaver", {"rao"}), set_status,
                           {{"m", alice_membership_}, {"s", "deactivated"}}))
                .find("Not Authorized"),
            std::string::npos)
      << "only administrators run a hand-off";
}

}  // namespace
}  // namespace tavrimo::testing
