// AI intake drafts: the local extraction rules, the agency switch, and confirming (which creates
// the request the way submitRequest does) or dismissing a draft.

#include <gtest/gtest.h>

#include "data_fixture.h"
#include "ops/intake/intake_extraction.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// The display name and the signature differ, "Jane Q. Public" against "Jane Public", and the
// header address differs from the one in the body. The expected values therefore show which source
// won, so keep these differences when editing the text.
constexpr const char* kEmailText =
    "From: \"Jane Q. Public\" <Jane.Public@example.org>\n"
    "To: foil@town.gov\n"
    "Subject: FOIL request - paving contracts\n"
    "Date: Tue, 3 Mar 2026 09:15:00 -0500\n"
    "\n"
    "Dear Records Officer,\n"
    "\n"
    "Please send electronic copies of the 2025 paving contract held by the Highway Department.\n"
    "I am willing to pay fees up to $25. You can reach me at (518) 555-0142 or "
    "jq@work.example.com.\n"
    "\n"
    "Sincerely,\n"
    "Jane Public\n";

// There are no mail headers here, so name, subject and date all have to come from the body. The
// two dates use different notations, and the later one stands second.
constexpr const char* kLetterText =
    "To whom it may concern:\n"
    "Under the Freedom of Information Law I request to inspect the minutes of the Planning Board\n"
    "meetings held between January 5, 2026 and 2/28/2026.\n"
    "\n"
    "Thank you,\n"
    "Robert Smith\n"
    "12 Elm Street\n";

TEST(IntakeExtractionTest, ReadsAnEmailMessage) {
  // Three department names are offered but only one occurs in the mail, so the single expected
  // hint shows that names are matched against the text and not merely echoed.
  const json draft =
      ops::ExtractIntakeFields(kEmailText, {"Highway Department", "Clerk", "Planning Board"});
  EXPECT_EQ(draft["v"], 1);
  EXPECT_EQ(draft["requesterName"], "Jane Q. Public");
  EXPECT_EQ(draft["requesterEmail"], "Jane.Public@example.org");
  EXPECT_EQ(draft["requesterPhone"], "(518) 555-0142");
  EXPECT_EQ(draft["subject"], "FOIL request - paving contracts");
  // The day is the one written in the header. At 09:15 with offset -0500 it is 14:15 UTC, still 3
  // March, so this case does not tell local from UTC dating.
  EXPECT_EQ(draft["dateReceived"], "2026-03-03");
  EXPECT_EQ(draft["mediumCue"], "electronic");
  // The cue is the whole line that speaks of fees, not just the sentence, which is why the phone
  // number and the second address come along.
  EXPECT_EQ(draft["feeCue"],
            "I am willing to pay fees up to $25. You can reach me at (518) 555-0142 or "
            "jq@work.example.com.");
  EXPECT_EQ(draft["departmentHints"], json({"Highway Department"}));
  // Only a fragment is compared, so the exact bounds of the extracted passage stay free to change.
  EXPECT_NE(draft["recordsSought"].get<std::string>().find("2025 paving contract"),
            std::string::npos);
}

TEST(IntakeExtractionTest, ReadsAPlainLetter) {
  const json draft = ops::ExtractIntakeFields(kLetterText, {"Planning Board"});
  EXPECT_EQ(draft["requesterName"], "Robert Smith");  // the signature under the closing
  // A field that was not found is left out rather than set to null. The check uses contains
  // because reading a missing key with [] on a const json object is undefined.
  EXPECT_FALSE(draft.contains("requesterEmail"));
  EXPECT_FALSE(draft.contains("requesterPhone"));
  // Without a Subject header the first line after the salutation serves. It ends at the line
  // break, so "meetings held between" from the next line is not part of it.
  EXPECT_EQ(draft["subject"],
            "Under the Freedom of Information Law I request to inspect the minutes of the Planning "
            "Board");
  // Two dates are in the letter, "January 5, 2026" and "2/28/2026"; the one that comes first in
  // the text is taken.
  EXPECT_EQ(draft["dateReceived"], "2026-01-05");
  EXPECT_EQ(draft["mediumCue"], "inspection");
  EXPECT_EQ(draft["departmentHints"], json({"Planning Board"}));
}

TEST(IntakeExtractionTest, FindsDatesAndAddresses) {
  struct DateCase {
    const char* text;
    const char* date;
  };
  // Each row covers one notation or trap. "Sept. 9 2025" has an abbreviated month with a full stop
  // and no comma, and 13/45/2026 fits no calendar, so the answer is the empty string.
  const std::vector<DateCase> dates = {
      {"received 2026-02-29 or 2026-03-01",
       "2026-03-01"},  // 2026 is no leap year: first real date wins
      {"on 12/31/2025.", "2025-12-31"},
      {"sent March 4, 2026", "2026-03-04"},
      {"Date: Wed, 4 Feb 2026 10:00:00 +0000", "2026-02-04"},
      {"Sept. 9 2025", "2025-09-09"},
      {"no date here, just 13/45/2026", ""},
  };
  for (const auto& c : dates) EXPECT_EQ(ops::FindFirstDate(c.text), c.date) << c.text;
  // The address written twice comes back once, in order of first appearance, without the comma,
  // brackets, semicolon or full stop around it. "@here" has nothing before the sign and "me@local"
  // has no dot in its domain, so neither counts.
  EXPECT_EQ(ops::FindEmailAddresses(
                "Write to a.b@x.org, or <a.b@x.org>; c_d+1@sub.y.co. Not @here or me@local."),
            (std::vector<std::string>{"a.b@x.org", "c_d+1@sub.y.co"}));
}

TEST(IntakeExtractionTest, EmptyAndOddTextGivesAnEmptyDraft) {
  const json empty = ops::ExtractIntakeFields("", {});
  // The version and the hints array are present even for empty text; every other field is absent.
  EXPECT_EQ(empty, json({{"v", 1}, {"departmentHints", json::array()}}));
  // Text cut in the middle of a multi-byte character still yields a valid document.
  const std::string long_text = std::string(19999, 'a') + "\xC3\xA9" + " more";
  // The two-byte character sits at offsets 19999 and 20000, so a cut after 20,000 bytes would keep
  // only its first half. dump() throws on invalid UTF-8, which is what turns a bad cut into a
  // failure here.
  EXPECT_NO_THROW(ops::ExtractIntakeFields(long_text, {}).dump());
}

class IntakeDraftTest : public DataFixture {
 protected:
  // An object is serialized, while a JSON string is sent as its raw content. That lets a case
  // store settings text that is not an object.
  void SetAssist(const json& config) {
    Ok(alice_, "mutation ($input: UpdateTenantInput!) { updateTenant(input: $input) { id } }",
       "updateTenant",
       {{"input",
         {{"id", "tenant-a"},
          {"aiConfigJson", config.is_string() ? config.get<std::string>() : config.dump()}}}});
  }
  // The operation answers with JSON text inside the GraphQL data, so a success is parsed a second
  // time. A refusal comes back as the whole answer, which is the form FirstError reads.
  json Extract(const ops::CallContext& caller, const std::string& text) {
    auto answer = Run(
        caller,
        "mutation ($t: String, $a: AWSJSON, $k: String) { extractIntakeDraft(artifactText: $t, "
        "artifactJson: $a, kind: $k) }",
        {{"t", text},
         {"a",
          R"({"name":"mail.eml","storageKey":"tenant/tenant-a/intake/draft/1-abc/mail.eml","channel":"email"})"},
         {"k", "intake-draft"}});
    if (answer.contains("errors")) return answer;
    return json::parse(answer["data"]["extractIntakeDraft"].get<std::string>());
  }
  // The mutation always asks for status "closed", so a caller can check that the value is ignored.
  // The answer is returned unparsed because tests use this for successes and refusals alike.
  json Confirm(const ops::CallContext& caller, const std::string& draft, bool modified) {
    return Run(
        caller,
        "mutation ($d: ID!, $m: Boolean, $n: String!, $e: String, $s: String, $id: String) { "
        "confirmIntakeDraft(draftId: $d, modifiedBeforeConfirm: $m, requesterName: $n, "
        "requesterEmail: $e, "
        "sourceText: $s, displayId: $id, status: \"closed\") { id status displayId requesterName "
        "clockVersion } }",
        {{"d", draft},
         {"m", modified},
         {"n", "Jane Q. Public"},
         {"e", "jane.public@example.org"},
         {"s", "FOIL request - paving contracts"},
         {"id", "REQ-2026-0101"}});
  }
  json Draft(const std::string& id) {
    return Ok(alice_,
              "query ($id: ID!) { getSuggestion(id: $id) { kind state requestId targetId "
              "contentJson provenanceJson } }",
              "getSuggestion", {{"id", id}});
  }
  /// The events these operations wrote (plain record writes of the test's own setup left out).
  json EventTypes() {
    // Starting from an empty array makes "no events" compare equal to [] and not to null.
    json types = json::array();
    const json events = Ok(alice_, "{ listEvents { items { type } } }", "listEvents");
    for (const auto& e : events["items"]) {
      if (!e["type"].get<std::string>().starts_with("record.")) types.push_back(e["type"]);
    }
    return types;
  }
};

TEST_F(IntakeDraftTest, SkipsUnlessTheAgencyTurnedTheIntakeAssistOn) {
  // In order: never configured, main switch off though the kind is on, a different kind on, kinds
  // given as a list instead of an object, and text holding a bare array.
  const std::vector<json> off = {
      nullptr,
      {{"v", 1}, {"enabled", false}, {"kinds", {{"intake-draft", true}}}},
      {{"v", 1}, {"enabled", true}, {"kinds", {{"pii", true}}}},
      {{"v", 1}, {"enabled", true}, {"kinds", json::array({"intake-draft"})}},
      json("[\"intake-draft\"]"),  // JSON, but not a settings document
  };
  for (const auto& config : off) {
    // The null case must stay first. All cases share one store and nothing resets the setting, so
    // after any SetAssist call the agency would no longer be unconfigured.
    if (!config.is_null()) SetAssist(config);
    auto answer = Extract(alice_, kEmailText);
    EXPECT_EQ(answer["skipped"], true) << config.dump();
    EXPECT_FALSE(answer.contains("id"));
  }
  // Skipping also leaves nothing behind: after all the runs above no suggestion is stored.
  EXPECT_TRUE(
      Ok(alice_, "{ listSuggestions { items { id } } }", "listSuggestions")["items"].empty());
}

TEST_F(IntakeDraftTest, ConfirmingADraftCreatesTheRequestOnce) {
  SetAssist({{"v", 1}, {"enabled", true}, {"kinds", {{"intake-draft", true}}}});
  // The department is created before the extraction because the hint expected below is its name.
  Ok(alice_,
     "mutation { createDepartment(input: {tenantId: \"tenant-a\", name: \"Highway Department\"}) { "
     "id } }",
     "createDepartment");
  auto extracted = Extract(alice_, kEmailText);
  ASSERT_TRUE(extracted["id"].is_string()) << extracted.dump();
  const json extraction = json::parse(extracted["extractionJson"].get<std::string>());
  EXPECT_EQ(extraction["requesterEmail"], "Jane.Public@example.org");
  EXPECT_EQ(extraction["departmentHints"], json({"Highway Department"}));
  const std::string draft_id = extracted["id"];
  auto stored = Draft(draft_id);
  EXPECT_EQ(stored["kind"], "intake-draft");
  EXPECT_EQ(stored["state"], "open");
  // The name comes from the artifactJson argument that Extract sends, so this shows the artifact's
  // description is kept with the draft.
  EXPECT_EQ(json::parse(stored["contentJson"].get<std::string>())["artifact"]["name"], "mail.eml");
  EXPECT_EQ(json::parse(stored["provenanceJson"].get<std::string>())["modelId"],
            "tavrimo-intake-rules");

  // Confirmed with modified set to true, which must turn up again in the stored decision below.
  auto confirmed = Confirm(alice_, draft_id, true);
  ASSERT_FALSE(confirmed.contains("errors")) << confirmed.dump();
  const json request = confirmed["data"]["confirmIntakeDraft"];
  // Exactly as submitRequest: starts at intake whatever was sent, clock version 0.
  EXPECT_EQ(request["status"], "intake");
  EXPECT_EQ(request["clockVersion"], 0);
  EXPECT_EQ(request["displayId"], "REQ-2026-0101");
  stored = Draft(draft_id);
  EXPECT_EQ(stored["state"], "accepted");
  EXPECT_EQ(stored["requestId"], request["id"]);
  EXPECT_EQ(
      json::parse(stored["contentJson"].get<std::string>())["decision"]["modifiedBeforeConfirm"],
      true);
  // Confirming writes two events, the request's first and then the draft's. The tenant and
  // department changes made in the setup do not appear, since EventTypes drops "record." types.
  EXPECT_EQ(EventTypes(), json({"ai.suggestion_created", "request.created", "intake.confirmed"}));

  // A second confirmation (another desk, a double click) makes no second request.
  auto again = Confirm(alice_, draft_id, false);
  EXPECT_NE(FirstError(again).find("already accepted"), std::string::npos) << again.dump();
  EXPECT_EQ(Ok(alice_, "{ listRequests { items { id } } }", "listRequests")["items"].size(), 1u);
  // The decision is final in the other direction too: an accepted draft cannot be dismissed
  // afterwards.
  EXPECT_NE(FirstError(Run(alice_, "mutation ($d: ID!) { dismissIntakeDraft(draftId: $d) }",
                           {{"d", draft_id}}))
                .find("already confirmed"),
            std::string::npos);
}

TEST_F(IntakeDraftTest, DismissingADraftClosesIt) {
  SetAssist({{"v", 1}, {"enabled", true}, {"kinds", {{"intake-draft", true}}}});
  const std::string draft_id = Extract(alice_, kLetterText)["id"];
  const std::string dismiss = "mutation ($d: ID!) { dismissIntakeDraft(draftId: $d) }";
  EXPECT_EQ(Ok(alice_, dismiss, "dismissIntakeDraft", {{"d", draft_id}}), true);
  EXPECT_EQ(Ok(alice_, dismiss, "dismissIntakeDraft", {{"d", draft_id}}),
            true);  // once is enough; twice is harmless
  EXPECT_EQ(Draft(draft_id)["state"], "dismissed");
  EXPECT_NE(FirstError(Confirm(alice_, draft_id, false)).find("already dismissed"),
            std::string::npos);
  // Two dismissals and one refused confirmation leave a single intake.dismissed event, so
  // repeating the call writes nothing new.
  EXPECT_EQ(EventTypes(), json({"ai.suggestion_created", "intake.dismissed"}));
  // Another agency cannot see or decide it.
  EXPECT_NE(FirstError(Run(bob_, dismiss, {{"d", draft_id}})).find("not found"), std::string::npos);
}

TEST_F(IntakeDraftTest, OnlyIntakeStaffUseDrafts) {
  SetAssist({{"v", 1}, {"enabled", true}, {"kinds", {{"intake-draft", true}}}});
  const std::string draft_id = Extract(alice_, kEmailText)["id"];
  for (const char* role : {"reviewer", "dept-responder", "auditor"}) {
    auto member = alice_;
    // The copy keeps everything else of the caller and replaces the whole role list, so the role
    // alone explains the refusal.
    member.roles = {role};
    EXPECT_NE(FirstError(Extract(member, kEmailText)).find("Not Authorized"), std::string::npos)
        << role;
    EXPECT_NE(FirstError(Confirm(member, draft_id, false)).find("Not Authorized"),
              std::string::npos)
        << role;
  }
  auto clerk = alice_;
  clerk.roles = {"intake-clerk"};
  // This succeeds only because the refused attempts in the loop left the same draft open.
  EXPECT_FALSE(Confirm(clerk, draft_id, false).contains("errors"));
  // Only drafts can be confirmed as drafts.
  const std::string other =
      Ok(alice_, "mutation { createSuggestion(input: {kind: \"pii\", state: \"open\"}) { id } }",
         "createSuggestion")["id"];
  // The suggestion is open, so its state would allow a decision; the refusal can only come from
  // its kind.
  EXPECT_NE(FirstError(Confirm(alice_, other, false)).find("not an intake draft"),
            std::string::npos);
}

}  // namespace
}  // namespace tavrimo::testing
