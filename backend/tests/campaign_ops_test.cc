// Campaign operations: confirming requests into one campaign, taking them out, and answering
// every member with its own copy of one letter, sent once however often it is asked for.

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "desk_services_fixture.h"
#include "ops/campaigns/letter_fingerprint.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// The main request and the detector reference are nullable here, so leaving out the main request
// is refused by the operation's own message and not by GraphQL validation.
constexpr const char* kCampaignConfirm =
    "mutation ($r: ID!, $g: String!, $role: String!, $m: ID, $d: String) { "
    "confirmCampaignMembership(requestId: $r, groupId: $g, role: $role, masterRequestId: $m, "
    "detectorRef: $d) }";
constexpr const char* kCampaignRemove =
    "mutation ($r: ID!) { removeCampaignMembership(requestId: $r) }";
constexpr const char* kCampaignRespond =
    "mutation ($r: ID!, $g: String!, $m: ID!, $k: String!, $s: String!, $b: String!, "
    "$h: String!, $x: AWSJSON) { respondToGroupMember(requestId: $r, groupId: $g, "
    "masterRequestId: $m, templateKind: $k, subject: $s, body: $b, bodyHash: $h, "
    "exemptionRefsJson: $x) }";

// FNV-1a over UTF-16 code units of "Dear requester,\nYour request is acknowledged.".
constexpr const char* kCampaignBody = "Dear requester,\nYour request is acknowledged.";

/// Desk events published from several threads at once.
class LockedCampaignDeskSink : public ops::DeskEventSink {
 public:
  // The lock is needed because two threads run operations on one service in the concurrency test,
  // and both may publish at the same moment.
  void Publish(const std::string&, const nlohmann::json&) override {
    std::lock_guard<std::mutex> hold(lock_);
    ++published;
  }
  std::mutex lock_;
  int published = 0;
};

// Wraps the campaign mutations in short helpers. Confirm, Remove and Answer return the raw answer
// so that refusals can be read, while Filed and Request go through Ok and are for calls that
// should succeed.
class CampaignOpsTest : public DeskServicesFixture {
 protected:
  // The caller decides whose agency owns the request. A missing address is sent as null, which
  // later makes the request one that cannot be answered by e-mail.
  std::string Filed(const ops::CallContext& caller, const std::string& name,
                    const std::string& email = "") {
    json vars = {{"n", name}, {"e", email.empty() ? json(nullptr) : json(email)}};
    return Ok(caller,
              "mutation ($n: String!, $e: String) { submitRequest(requesterName: $n, "
              "requesterEmail: $e, status: \"intake\", sourceText: \"Please send the contract\", "
              "arrivalAt: \"2026-03-10T14:00:00Z\") { id } }",
              "submitRequest", vars)
        .value("id", "");
  }
  json Confirm(const ops::CallContext& caller, const std::string& request, const std::string& group,
               const std::string& role, json master = nullptr, json detector = nullptr) {
    return Run(caller, kCampaignConfirm,
               {{"r", request}, {"g", group}, {"role", role}, {"m", master}, {"d", detector}});
  }
  json Remove(const ops::CallContext& caller, const std::string& request) {
    return Run(caller, kCampaignRemove, {{"r", request}});
  }
  // The defaults form a valid acknowledgment from alice_. Overrides replace values by key, so a
  // test changes just the part it is about. The hash does not follow a changed body and has to be
  // overridden with it.
  json Answer(const std::string& request, const std::string& group, const std::string& master,
              json overrides = json::object()) {
    json vars = {{"r", request},
                 {"g", group},
                 {"m", master},
                 {"k", "acknowledgment"},
                 {"s", "Your records request"},
                 {"b", kCampaignBody},
                 {"h", Hash(kCampaignBody)},
                 {"x", "[]"}};
    // A json value made from {} in a case table is null, and update() throws on null, so this
    // guard lets such rows keep the defaults.
    if (overrides.is_object()) vars.update(overrides);
    return Run(alice_, kCampaignRespond, vars);
  }
  /// The same fingerprint the interface computes, written out here for ASCII text.
  static std::string Hash(const std::string& ascii) {
    // The 32-bit FNV offset basis, 0x811c9dc5, which is also the result for an empty text.
    std::uint32_t h = 2166136261u;
    for (char c : ascii) {
      // XOR first, then multiply: that order makes it FNV-1a. The unsigned product wraps modulo
      // 2^32, as the algorithm requires.
      h ^= static_cast<unsigned char>(c);
      h *= 16777619u;
    }
    // Eight hex digits and the terminating zero. %08x keeps leading zeros, so the text has a fixed
    // length.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(h));
    return text;
  }
  json Request(const std::string& id) {
    return Ok(alice_,
              "query ($id: ID!) { getRequest(id: $id) { id campaignGroupId campaignRole status "
              "initialResponseDue clockEventsJson } }",
              "getRequest", {{"id", id}});
  }
  std::size_t EventsOf(const std::string& type) {
    return Ok(alice_,
              "query ($t: String!) { listEvents(filter: {type: {eq: $t}}) { items { id } } }",
              "listEvents", {{"t", type}})["items"]
        .size();
  }
  // Copies alice_ and so stays in her agency. Only the user and roles change, which makes a
  // refusal attributable to the role.
  ops::CallContext Member(std::vector<std::string> roles) {
    ops::CallContext caller = alice_;
    caller.user_id = "someone";
    caller.roles = std::move(roles);
    return caller;
  }
};

TEST_F(CampaignOpsTest, ConfirmsRemovesAndLeavesEachRequestsOwnRecordAlone) {
  const std::string a = Filed(alice_, "Ann"), b = Filed(alice_, "Ben"), c = Filed(alice_, "Cy");
  // Taken before grouping, to compare status, due date and clock events afterwards.
  const json before = Request(b);
  // The main request names itself as masterRequestId, and it has to be confirmed before its
  // members.
  EXPECT_EQ(FirstError(Confirm(alice_, a, "g-1", "master", a, "det-1")), "");
  EXPECT_EQ(FirstError(Confirm(alice_, b, "g-1", "member", a, "det-1")), "");
  EXPECT_EQ(FirstError(Confirm(alice_, c, "g-1", "member", a, "det-1")), "");
  // Confirming again changes nothing and records nothing more.
  EXPECT_EQ(FirstError(Confirm(alice_, b, "g-1", "member", a, "det-1")), "");
  // Four accepted confirmations but three events, because the repeated one for b is not recorded.
  EXPECT_EQ(EventsOf("campaign.member_confirmed"), 3u);

  EXPECT_EQ(Request(a)["campaignRole"], "master");
  json grouped = Request(b);
  EXPECT_EQ(grouped["campaignGroupId"], "g-1");
  EXPECT_EQ(grouped["campaignRole"], "member");
  for (const char* field : {"status", "initialResponseDue", "clockEventsJson"})
    EXPECT_EQ(grouped[field], before[field]) << field;

  // The main request leaves last.
  EXPECT_NE(FirstError(Remove(alice_, a)).find("The main request stays"), std::string::npos);
  EXPECT_EQ(FirstError(Remove(alice_, b)), "");
  EXPECT_TRUE(Request(b)["campaignGroupId"].is_null());
  EXPECT_TRUE(Request(b)["campaignRole"].is_null());
  EXPECT_EQ(FirstError(Remove(alice_, b)), "");  // on its own already
  EXPECT_EQ(FirstError(Remove(alice_, c)), "");
  // Accepted now, though refused earlier: with b and c gone, the main request is the last one
  // left.
  EXPECT_EQ(FirstError(Remove(alice_, a)), "");
  // Four removals were accepted and three recorded, since taking out b a second time had nothing
  // to change.
  EXPECT_EQ(EventsOf("campaign.member_removed"), 3u);

  // The dissolved group is forgotten: the same requests can be grouped afresh.
  EXPECT_EQ(FirstError(Confirm(alice_, b, "g-2", "master", b, "det-1")), "");
  // The roles are swapped compared with g-1, which would fail if anything of the old group were
  // still held against a or b.
  EXPECT_EQ(FirstError(Confirm(alice_, a, "g-2", "member", b, "det-1")), "");
  EXPECT_EQ(Request(a)["campaignGroupId"], "g-2");
  EXPECT_EQ(Request(b)["campaignRole"], "master");
}

TEST_F(CampaignOpsTest, RefusesWhatWouldBreakACampaign) {
  const std::string a = Filed(alice_, "Ann"), b = Filed(alice_, "Ben"), c = Filed(alice_, "Cy");
  const std::string theirs = Filed(bob_, "Bea");
  ASSERT_EQ(FirstError(Confirm(alice_, a, "g-1", "master", a)), "");
  ASSERT_EQ(FirstError(Confirm(alice_, b, "g-1", "member", a)), "");
  struct Case {
    std::string request, group, role;
    json master;
    std::string message;  // the start of the refusal
  };
  // Request c is in no campaign, b is a member of g-1, and theirs belongs to bob_. Another
  // agency's request gets the same "Request not found" as a missing one, whether it is the request
  // itself or the named main request.
  const std::vector<Case> cases = {
      {c, "g-9", "master", nullptr, "masterRequestId is required when confirming the master"},
      {c, "g-9", "master", a, "the main request is its own masterRequestId"},
      {c, "g-9", "boss", c, "role must be master or member"},
      {c, "g 1; DROP", "member", a, "groupId must be"},
      {c, "g-9", "member", a, "confirm the campaign's main request before its members"},
      {c, "g-1", "master", c, "this campaign already has a main request"},
      {b, "g-9", "master", b, " is already in another campaign"},
      {theirs, "g-1", "member", a, "Request not found"},
      {c, "g-1", "member", theirs, "Request not found"},
  };
  for (const auto& k : cases) {
    const std::string error = FirstError(Confirm(alice_, k.request, k.group, k.role, k.master));
    // Searched for anywhere in the text, because some refusals put other words before the part
    // given here, such as the one for a request already in another campaign.
    EXPECT_NE(error.find(k.message), std::string::npos)
        << k.group << "/" << k.role << ": " << error;
  }
  // c was used in most rows above and is still ungrouped, so the refused calls wrote nothing to
  // it.
  EXPECT_TRUE(Request(c)["campaignGroupId"].is_null());
  EXPECT_EQ(FirstError(Remove(bob_, a)).rfind("Request not found", 0), 0u);
  EXPECT_EQ(Request(a)["campaignGroupId"], "g-1");
  // The plain record update cannot move a request between campaigns.
  const json update = Run(alice_,
                          "mutation ($id: ID!) { updateRequest(input: {id: $id, campaignGroupId: "
                          "\"g-x\"}) { id } }",
                          {{"id", b}});
  // Membership has rules about the main request and is recorded as events. A direct write to the
  // field would skip both, so the general update refuses it.
  EXPECT_NE(FirstError(update).find("only through its own operation"), std::string::npos);
}

TEST_F(CampaignOpsTest, OnlyTheRolesThePermissionTableNamesMayCall) {
  const std::string a = Filed(alice_, "Ann", "ann@example.org");
  ASSERT_EQ(FirstError(Confirm(alice_, a, "g-1", "master", a)), "");
  // The reviewer is refused here but may answer members further down: managing a campaign and
  // releasing a letter are separate permissions.
  for (const char* role : {"intake-clerk", "reviewer", "dept-responder", "auditor"}) {
    EXPECT_EQ(FirstError(Confirm(Member({role}), a, "g-2", "master", a)).rfind("Not Authorized", 0),
              0u)
        << role;
    EXPECT_EQ(FirstError(Remove(Member({role}), a)).rfind("Not Authorized", 0), 0u) << role;
  }
  // Built by hand because Answer() sends as alice_. The exemption list is left out, which the
  // query allows as $x is nullable.
  json vars = {{"r", a},
               {"g", "g-1"},
               {"m", a},
               {"k", "acknowledgment"},
               {"s", "Re"},
               {"b", kCampaignBody},
               {"h", Hash(kCampaignBody)}};
  EXPECT_EQ(
      FirstError(Run(Member({"intake-clerk"}), kCampaignRespond, vars)).rfind("Not Authorized", 0),
      0u);
  EXPECT_EQ(FirstError(Run(Member({"reviewer"}), kCampaignRespond, vars)), "");  // release role
}

TEST_F(CampaignOpsTest, TwoOfficersConfirmingAtOnceEndWithOneCampaign) {
  std::vector<std::string> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(Filed(alice_, "R" + std::to_string(i)));
  // The same agency and roles as alice_ under another user id, so that neither officer is turned
  // away for lack of permission.
  ops::CallContext carol = alice_;
  carol.user_id = "carol";
  LockedCampaignDeskSink sink;
  // Rebuilt on the same store with the locking sink, after the requests have been filed and before
  // the threads start.
  service_ = std::make_unique<app::DataService>(*store_, uploads_, sink);
  // Each officer picks a different main request and a group id of their own, as two screens
  // opened on the same detected group would.
  auto confirm_all = [&](const ops::CallContext& who, const std::string& group, std::size_t main) {
    Confirm(who, ids[main], group, "master", ids[main], "anchor-1");
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (i != main) Confirm(who, ids[i], group, "member", ids[main], "anchor-1");
  };
  std::thread first([&] { confirm_all(alice_, "g-alice", 0); });
  std::thread second([&] { confirm_all(carol, "g-carol", 5); });
  // Both threads must finish before the records are read, or a half-built group could be counted.
  first.join();
  second.join();
  std::set<std::string> groups;
  int masters = 0;
  for (const auto& id : ids) {
    const json r = Request(id);
    // An ungrouped request is entered as "none" so that it shows up in the set.
    groups.insert(r["campaignGroupId"].is_string() ? r["campaignGroupId"].get<std::string>()
                                                   : "none");
    if (r["campaignRole"] == "master") ++masters;
  }
  EXPECT_EQ(groups.size(), 1u);
  // Needed beside the size check: if all six requests had stayed ungrouped, the set would also
  // hold one entry, "none".
  EXPECT_EQ(groups.count("none"), 0u);
  EXPECT_EQ(masters, 1);
}

TEST_F(CampaignOpsTest, AnswersEachMemberOnceWithItsOwnLetter) {
  const std::string a = Filed(alice_, "Ann", "ann@example.org");
  const std::string b = Filed(alice_, "Ben", "ben@example.org");
  const std::string c = Filed(alice_, "Cy");  // no address
  ASSERT_EQ(FirstError(Confirm(alice_, a, "g-1", "master", a)), "");
  ASSERT_EQ(FirstError(Confirm(alice_, b, "g-1", "member", a)), "");
  ASSERT_EQ(FirstError(Confirm(alice_, c, "g-1", "member", a)), "");
  // Counted from here, so the test does not depend on what the fixture delivered earlier.
  const std::size_t before = letters_.delivered.size();

  EXPECT_EQ(FirstError(Answer(a, "g-1", a)), "");
  EXPECT_EQ(FirstError(Answer(b, "g-1", a)), "");
  EXPECT_EQ(FirstError(Answer(b, "g-1", a)), "");  // the same letter again: not sent again
  EXPECT_NE(FirstError(Answer(c, "g-1", a)).find("has no e-mail address"), std::string::npos);

  // Four calls, two letters: the repeat for b was skipped and c was refused for want of an
  // address.
  ASSERT_EQ(letters_.delivered.size(), before + 2);
  EXPECT_EQ(letters_.delivered[before].to_email, "ann@example.org");
  EXPECT_EQ(letters_.delivered[before].to_name, "Ann");
  EXPECT_EQ(letters_.delivered[before + 1].to_email, "ben@example.org");
  EXPECT_EQ(letters_.delivered[before + 1].body, kCampaignBody);

  const json letters =
      Ok(alice_, "{ listLetters { items { requestId kind body } } }", "listLetters")["items"];
  ASSERT_EQ(letters.size(), 2u);
  std::set<std::string> answered;
  for (const auto& l : letters) answered.insert(l["requestId"].get<std::string>());
  EXPECT_EQ(answered, (std::set<std::string>{a, b}));
  const json events = Ok(alice_,
                         "{ listEvents(filter: {type: {eq: \"campaign.response_cloned\"}}) { "
                         "items { requestId payloadJson } } }",
                         "listEvents")["items"];
  ASSERT_EQ(events.size(), 2u);
  // Either event will do, as both answers share the body, group and main request. The test does
  // not rely on the order of the list.
  const json payload = json::parse(events[0]["payloadJson"].get<std::string>());
  EXPECT_EQ(payload["bodyHash"], Hash(kCampaignBody));
  EXPECT_EQ(payload["groupId"], "g-1");
  EXPECT_EQ(payload["masterRequestId"], a);

  // A changed letter is a new answer.
  const std::string revised = std::string(kCampaignBody) + " Revised.";
  // Body and hash are changed together, since a new body with the old hash would be refused. The
  // revised text goes to b although b was answered before.
  EXPECT_EQ(FirstError(Answer(b, "g-1", a, {{"b", revised}, {"h", Hash(revised)}})), "");
  EXPECT_EQ(letters_.delivered.size(), before + 3);
}

TEST_F(CampaignOpsTest, RefusesAnAnswerThatDoesNotFitTheCampaign) {
  const std::string a = Filed(alice_, "Ann", "ann@example.org");
  const std::string b = Filed(alice_, "Ben", "ben@example.org");
  const std::string loose = Filed(alice_, "Lou", "lou@example.org");
  const std::string theirs = Filed(bob_, "Bea", "bea@example.org");
  ASSERT_EQ(FirstError(Confirm(alice_, a, "g-1", "master", a)), "");
  ASSERT_EQ(FirstError(Confirm(alice_, b, "g-1", "member", a)), "");
  const std::size_t before = letters_.delivered.size();
  struct Case {
    std::string request, master;
    json overrides;
    std::string message;
  };
  // The first five rows spoil one value of an otherwise valid answer. The subject with a line
  // break matters because in a mail header it could start a new line, here a Bcc. In the sixth row
  // b is named as the main request while a holds that role.
  const std::vector<Case> cases = {
      {b, a, {{"h", "00000000"}}, "bodyHash does not match the letter body"},
      {b, a, {{"k", "threat"}}, "unknown letter kind: threat"},
      {b, a, {{"s", "Hi\r\nBcc: all@example.org"}}, "subject must not contain line breaks"},
      {b, a, {{"s", "  "}}, "Add a subject for the letter."},
      {b, a, {{"x", "{\"a\":1}"}}, "exemptionRefsJson must be a list of paragraph keys"},
      {b, b, {}, "masterRequestId is not this campaign's main request"},
      {loose, a, {}, " is not in this campaign"},
      {theirs, a, {}, "Request not found"},
  };
  for (const auto& k : cases) {
    const std::string error = FirstError(Answer(k.request, "g-1", k.master, k.overrides));
    EXPECT_NE(error.find(k.message), std::string::npos) << k.overrides.dump() << ": " << error;
  }
  // Nothing was delivered, so these refusals come before the letter is handed over and not after
  // it.
  EXPECT_EQ(letters_.delivered.size(), before);
}

TEST_F(CampaignOpsTest, AnAnswerThatCouldNotBeDeliveredGoesOutWhenAskedAgain) {
  const std::string a = Filed(alice_, "Ann", "ann@example.org");
  ASSERT_EQ(FirstError(Confirm(alice_, a, "g-1", "master", a)), "");
  // Makes the fixture's letter sender report a failure from now on.
  letters_.outcome = {"failed", "relay down"};
  // The operation itself reports no error when delivery fails, so a caller cannot read the outcome
  // from a missing error.
  EXPECT_EQ(FirstError(Answer(a, "g-1", a)), "");
  const std::size_t tried = letters_.delivered.size();
  letters_.outcome = {"sent", ""};
  EXPECT_EQ(FirstError(Answer(a, "g-1", a)), "");
  // The same letter is tried again because the first attempt failed. After this success the third
  // request sends nothing.
  EXPECT_EQ(letters_.delivered.size(), tried + 1);
  EXPECT_EQ(FirstError(Answer(a, "g-1", a)), "");
  EXPECT_EQ(letters_.delivered.size(), tried + 1);
  // One letter record for three requests: the retry reuses the record and does not file a second
  // one.
  EXPECT_EQ(Ok(alice_, "{ listLetters { items { id } } }", "listLetters")["items"].size(), 1u);
}

TEST_F(CampaignOpsTest, ADenialGoesOnEachAnsweredMembersOwnClock) {
  const std::string a = Filed(alice_, "Ann", "ann@example.org");
  const std::string b = Filed(alice_, "Ben", "ben@example.org");
  ASSERT_EQ(FirstError(Confirm(alice_, a, "g-1", "master", a)), "");
  ASSERT_EQ(FirstError(Confirm(alice_, b, "g-1", "member", a)), "");
  // Only the member b is answered. The main request a is named as the campaign's main request but
  // receives no letter.
  EXPECT_EQ(FirstError(Answer(b, "g-1", a, {{"k", "denial"}})), "");
  const std::string answered = Request(b)["clockEventsJson"].dump();
  EXPECT_NE(answered.find("denial"), std::string::npos) << answered;
  // The main request's clock stays free of the denial, although it belongs to the same campaign.
  EXPECT_EQ(Request(a)["clockEventsJson"].dump().find("denial"), std::string::npos);
}

// The interface checks the same values (ui/domain/letter-fingerprint.test.ts).
TEST(CampaignLetterFingerprint, MatchesTheInterfaceOverUtf16CodeUnits) {
  // An empty body gives the bare offset basis. An accented letter is one UTF-16 unit but two UTF-8
  // bytes, and the emoji is two units (a surrogate pair), so hashing the UTF-8 bytes would not
  // give these values.
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", "811c9dc5"},
      {"a", "e40c292c"},
      {"Dear Ann,\nYour request.", "4de4ff68"},
      {"Caf\u00e9 \u2014 \u00d1and\u00fa", "12cdc7aa"},
      {"A \U0001F600 letter", "87901e67"},
  };
  for (const auto& [body, hash] : vectors) EXPECT_EQ(ops::LetterFingerprint(body), hash) << body;
  // Two sequences cut short, an overlong form of "/", an encoded surrogate and a byte that does
  // not occur in UTF-8. They have no UTF-16 form to hash, so the result is empty and not a hash of
  // replacement characters.
  for (const char* broken : {"\xC3", "\xE2\x80", "\xC0\xAF", "\xED\xA0\x80", "\xFF"})
    EXPECT_EQ(ops::LetterFingerprint(broken), std::nullopt) << broken;
}

}  // namespace
}  // namespace tavrimo::testing
