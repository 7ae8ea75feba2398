// Server-side role gates of the request page and intake: which members may change a request,
// its requester profile, appeals and fees through the generated mutations, place a legal hold,
// and move a request's status.

#include <gtest/gtest.h>

#include "data_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Sends GraphQL calls under chosen roles and sorts the answers by whether the role gate turned
// them away. As builds the caller, Mutate sends one input object, and Refused reads the answer.
class DeskGatesTest : public DataFixture {
 protected:
  // Copies alice_ and replaces just the user id and the roles, so a different outcome for the same
  // input comes from the roles and not from another agency.
  ops::CallContext As(std::vector<std::string> roles) const {
    ops::CallContext caller = alice_;
    caller.user_id = "member";
    caller.roles = std::move(roles);
    return caller;
  }

  // Looks for the gate's own wording, so an answer that fails validation does not count as
  // refused. A false result means the gate did not object, not that the mutation succeeded.
  bool Refused(const json& answer) {
    return FirstError(answer).find("Not Authorized") != std::string::npos;
  }

  // Pass the input type without its "!", which is added here. The mutation selects just the id, so
  // a test that needs other fields has to query for them.
  json Mutate(const ops::CallContext& caller, const std::string& op, const std::string& type,
              const json& input) {
    return Run(caller, "mutation ($input: " + type + "!) { " + op + "(input: $input) { id } }",
               {{"input", input}});
  }

  // Keeps the order listEvents returns and any repeats, so a comparison also catches an extra
  // event.
  json EventTypes() {
    json types = json::array();
    const json events = Ok(alice_, "{ listEvents { items { type } } }", "listEvents");
    for (const auto& e : events["items"]) types.push_back(e["type"]);
    return types;
  }
};

// All rows update the same request, so the read after the loop shows their combined effect. The
// row that sends appealed together with arrivalAt is refused as a whole: an allowed field does not
// carry others past the gate.
TEST_F(DeskGatesTest, PlainRequestUpdatesMayOnlyFlagAnAppeal) {
  const std::string id = SubmitRequest(alice_, "Ada");
  const std::string update =
      "mutation ($input: UpdateRequestInput!) { updateRequest(input: $input) { id appealed "
      "legalHold } }";
  struct Case {
    json input;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {{{"id", id}, {"appealed", true}}, true},
      {{{"id", id}, {"legalHold", true}}, false},  // only setRequestLegalHold, which checks roles
      {{{"id", id}, {"requesterName", "Someone else"}}, false},
      {{{"id", id}, {"appealed", true}, {"arrivalAt", "2020-01-01T00:00:00Z"}}, false},
      {{{"id", id}, {"initialResponseDue", "2030-01-01"}},
       false},  // deadlines come from the clock only
  };
  for (const auto& c : cases) {
    auto answer = Run(alice_, update, {{"input", c.input}});
    EXPECT_EQ(!answer.contains("errors"), c.allowed) << c.input.dump() << " → " << answer.dump();
    if (!c.allowed) {
      EXPECT_TRUE(Refused(answer)) << answer.dump();
    }
  }
  auto stored =
      Ok(alice_, "query ($id: ID!) { getRequest(id: $id) { requesterName legalHold appealed } }",
         "getRequest", {{"id", id}});
  // Only the first row got through, so appealed is true, the name is still Ada, and legalHold is
  // null because it was never set.
  EXPECT_EQ(stored, json({{"requesterName", "Ada"}, {"legalHold", nullptr}, {"appealed", true}}));
  // The legal record is never deleted from a desk.
  EXPECT_TRUE(Refused(Mutate(alice_, "deleteRequest", "DeleteRequestInput", {{"id", id}})));
  // A refusal message alone would not prove the record survived, so the request is read again.
  EXPECT_FALSE(
      Ok(alice_, "query ($id: ID!) { getRequest(id: $id) { id } }", "getRequest", {{"id", id}})
          .is_null());
}

// Notes have a wider gate than the rest of the profile. A dept-responder is refused both
// createRequester and an update of requestCount, but may update notes on the same record.
TEST_F(DeskGatesTest, RequesterProfilesAreWrittenByIntakeStaffAndNotesByAnyActingMember) {
  const json profile = {{"tenantId", "tenant-a"}, {"email", "r@x.org"}, {"requestCount", 1}};
  struct Case {
    std::vector<std::string> roles;
    bool may_create;
    bool may_take_notes;
  };
  const std::vector<Case> cases = {
      {{"intake-clerk"}, true, true}, {{"rao"}, true, true},
      {{"tenant-admin"}, true, true}, {{"dept-responder"}, false, true},
      {{"reviewer"}, false, true},    {{"auditor"}, false, false},
      {{"supervisor"}, false, false},
  };
  // Created by alice_ before the loop so that roles which may not create a profile still have one
  // to update.
  const std::string existing = Ok(
      alice_, "mutation ($input: CreateRequesterInput!) { createRequester(input: $input) { id } }",
      "createRequester", {{"input", profile}})["id"];
  for (const auto& c : cases) {
    const auto caller = As(c.roles);
    EXPECT_EQ(!Refused(Mutate(caller, "createRequester", "CreateRequesterInput", profile)),
              c.may_create)
        << c.roles[0];
    // This input leaves out notes, so it is held to the same roles as creation; the next call
    // sends notes alone to test the wider gate separately.
    EXPECT_EQ(
        !Refused(Mutate(
            caller, "updateRequester", "UpdateRequesterInput",
            {{"id", existing}, {"requestCount", 7}, {"lastRequestAt", "2026-01-01T00:00:00Z"}})),
        c.may_create)
        << c.roles[0];
    EXPECT_EQ(!Refused(Mutate(caller, "updateRequester", "UpdateRequesterInput",
                              {{"id", existing}, {"notes", "n"}})),
              c.may_take_notes)
        << c.roles[0];
  }
}

// One acting role is enough: auditor alone is refused, while auditor plus reviewer gets through.
TEST_F(DeskGatesTest, AppealsAndFeesAreRecordedByActingMembersOnly) {
  const std::string request = SubmitRequest(alice_, "Bea");
  const json appeal = {{"tenantId", "tenant-a"},
                       {"requestId", request},
                       {"contested", "denial"},
                       {"receivedAt", "2026-03-02"},
                       {"status", "received"}};
  const json fee = {{"tenantId", "tenant-a"},
                    {"requestId", request},
                    {"lineItemsJson", "[]"},
                    {"amountCents", 250},
                    {"status", "pending"}};
  for (const char* role : {"auditor", "supervisor"}) {
    EXPECT_TRUE(Refused(Mutate(As({role}), "createAppeal", "CreateAppealInput", appeal))) << role;
    EXPECT_TRUE(Refused(Mutate(As({role}), "createFee", "CreateFeeInput", fee))) << role;
  }
  // A member who also holds an acting role is not read-only.
  const auto reviewer = As({"auditor", "reviewer"});
  EXPECT_FALSE(Mutate(reviewer, "createAppeal", "CreateAppealInput", appeal).contains("errors"));
  auto created = Mutate(reviewer, "createFee", "CreateFeeInput", fee);
  // Stops the test on failure, because the fee id read next is needed by the updates below.
  ASSERT_FALSE(created.contains("errors")) << created.dump();
  const std::string fee_id = created["data"]["createFee"]["id"];
  EXPECT_TRUE(Refused(Mutate(As({"auditor"}), "updateFee", "UpdateFeeInput",
                             {{"id", fee_id}, {"status", "waived"}})));
  EXPECT_FALSE(Mutate(reviewer, "updateFee", "UpdateFeeInput",
                      {{"id", fee_id}, {"status", "paid"}, {"paidAt", "2026-03-03"}})
                   .contains("errors"));
  // The reviewer has already passed the role gate, so this error comes from the check on the
  // status value. The exact text is compared, so rewording the message breaks the test.
  auto bogus =
      Mutate(reviewer, "updateFee", "UpdateFeeInput", {{"id", fee_id}, {"status", "forgiven"}});
  EXPECT_EQ(FirstError(bogus), "unknown fee status: forgiven");
  // Copies the valid fee and changes the amount alone, leaving nothing else to cause the error.
  json negative_fee = fee;
  negative_fee["amountCents"] = -5;
  auto negative = Mutate(reviewer, "createFee", "CreateFeeInput", negative_fee);
  EXPECT_EQ(FirstError(negative), "amountCents must not be negative");
}

// The input brings its own sentAt, so this also shows that a letter cannot be entered as already
// sent through the generated mutation.
TEST_F(DeskGatesTest, LettersAreRecordedOnlyBySendingThem) {
  const std::string request = SubmitRequest(alice_, "Cy");
  EXPECT_TRUE(Refused(
      Mutate(alice_, "createLetter", "CreateLetterInput",
             {{"requestId", request}, {"kind", "grant"}, {"sentAt", "2026-01-01T00:00:00Z"}})));
}

TEST_F(DeskGatesTest, LegalHoldIsPlacedAndLiftedByOfficersAdminsAndSupervisors) {
  const std::string id = SubmitRequest(alice_, "Dee");
  const std::string hold =
      "mutation ($r: ID!, $h: Boolean!) { setRequestLegalHold(requestId: $r, hold: $h) }";
  for (const char* role :
       {"intake-clerk", "reviewer", "dept-responder", "appeals-officer", "auditor"}) {
    EXPECT_TRUE(Refused(Run(As({role}), hold, {{"r", id}, {"h", true}}))) << role;
  }
  // Reads the stored value afresh on each call, because the mutation's own answer is true for
  // placing and lifting alike.
  auto legal_hold = [&] {
    return Ok(alice_, "query ($id: ID!) { getRequest(id: $id) { legalHold } }", "getRequest",
              {{"id", id}})["legalHold"];
  };
  // Still null after five refused attempts; once a hold has been placed and lifted the value is
  // false instead.
  EXPECT_TRUE(legal_hold().is_null());
  EXPECT_EQ(Ok(As({"supervisor"}), hold, "setRequestLegalHold", {{"r", id}, {"h", true}}), true);
  EXPECT_EQ(legal_hold(), true);
  EXPECT_EQ(Ok(As({"rao"}), hold, "setRequestLegalHold", {{"r", id}, {"h", true}}),
            true);  // already held: no event
  EXPECT_EQ(Ok(As({"tenant-admin"}), hold, "setRequestLegalHold", {{"r", id}, {"h", false}}), true);
  EXPECT_EQ(legal_hold(), false);
  // Three successful hold calls leave two hold events: the rao's repeat adds none, and neither do
  // the refused attempts.
  EXPECT_EQ(EventTypes(), json({"request.created", "hold.placed", "hold.lifted"}));
  EXPECT_EQ(desk_.published.back().second["deepLink"], "/requests/" + id);
  // Another agency's request is not found, and nothing changes.
  EXPECT_NE(FirstError(Run(bob_, hold, {{"r", id}, {"h", true}})).find("not found"),
            std::string::npos);
  // bob_ asked for true, so a value still false shows his call did not reach the record.
  EXPECT_EQ(legal_hold(), false);
}

// The gate depends on the step, not just the role. A tenant-admin may move intake to routed but
// not routed to assembling, an intake-clerk the reverse, and a rao may do both.
TEST_F(DeskGatesTest, StatusMovesFollowTheRoleGates) {
  // The caller also names the status it expects the request to be in; each row passes its real
  // starting status, so the role is what decides.
  const std::string move =
      "mutation ($r: ID!, $e: String!, $t: String!) { moveRequestStatus(requestId: $r, "
      "expectedStatus: $e, to: $t) }";
  struct Case {
    std::vector<std::string> roles;
    const char* from;
    const char* to;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {{"rao"}, "intake", "routed", true},
      {{"tenant-admin"}, "intake", "routed", true},
      {{"intake-clerk"}, "intake", "routed", false},
      {{"dept-responder"}, "intake", "routed", false},
      {{"intake-clerk"}, "routed", "assembling", true},
      {{"rao"}, "routed", "assembling", true},
      {{"tenant-admin"}, "routed", "assembling", false},
      {{"reviewer"}, "routed", "assembling", false},
      {{"supervisor"}, "routed", "assembling", false},
      {{"dept-responder"}, "intake", "withdrawn", false},
  };
  for (const auto& c : cases) {
    // A fresh request per row, since an allowed move would change the starting status of the next
    // one.
    const std::string id = SubmitRequest(alice_, "Eve");
    // New requests start in intake, so alice_ first moves this one to routed; Ok is used because
    // the row means nothing if that step fails.
    if (std::string(c.from) == "routed")
      Ok(alice_, move, "moveRequestStatus", {{"r", id}, {"e", "intake"}, {"t", "routed"}});
    auto answer = Run(As(c.roles), move, {{"r", id}, {"e", c.from}, {"t", c.to}});
    EXPECT_EQ(!answer.contains("errors"), c.allowed)
        << c.roles[0] << " " << c.to << " → " << answer.dump();
    const auto status = Ok(alice_, "query ($id: ID!) { getRequest(id: $id) { status } }",
                           "getRequest", {{"id", id}})["status"];
    // A refused move must leave the status where it was: the reviewer's row ends at routed, the
    // intake-clerk's allowed one at assembling.
    EXPECT_EQ(status, c.allowed ? c.to : c.from) << c.roles[0] << " " << c.to;
  }
}

}  // namespace
}  // namespace tavrimo::testing
