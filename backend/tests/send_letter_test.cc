// sendLetter: the letter is stored, delivered through the mailer, and recorded in the activity
// history with its outcome; header fields cannot carry extra headers.

#include <gtest/gtest.h>

#include "desk_services_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Sends letters through the sendLetter mutation and compares the places that must agree
// afterwards: the fixture mailer's delivered list, the stored letters and the "letter." events.
// Letter() supplies a complete set of valid variables, which the refusal tests spoil one field at
// a time, while Letters() and Events() read the stored side back as alice_. A request has to be
// submitted first, because the letter is linked to it. Where a letter is refused, the tests look
// for an empty mailer and no stored letter, so the checks must run before delivery.
constexpr const char* kSend =
    "mutation ($kind: String!, $subject: String!, $body: String!, $channel: String!, "
    "$recipientEmail: String, "
    "$recipientName: String, $requestId: ID, $appealId: ID) { sendLetter(kind: $kind, subject: "
    "$subject, body: $body, "
    "channel: $channel, recipientEmail: $recipientEmail, recipientName: $recipientName, requestId: "
    "$requestId, "
    "appealId: $appealId) }";

class SendLetterTest : public DeskServicesFixture {
 protected:
  // The spaces around the address are deliberate: the delivery test expects the mailer and the
  // event to get it without them.
  json Letter(const std::string& request_id) {
    return {{"kind", "acknowledgment"},
            {"subject", "Your records request REQ-2026-0101"},
            {"body", "Dear Ada,\nWe received your request.\n"},
            {"channel", "email"},
            {"recipientEmail", " ada@example.org "},
            {"recipientName", "Ada Lovelace"},
            {"requestId", request_id}};
  }
  json Letters() {
    return Ok(
        alice_,
        "{ listLetters { items { requestId kind subject body channel recipientName sentAt } } }",
        "listLetters")["items"];
  }
  // The type prefix keeps other activity on the request out of the result, so the tests can count
  // letter events exactly.
  json Events() {
    return Ok(alice_,
              "{ listEvents(filter: {type: {beginsWith: \"letter.\"}}) { items { type requestId "
              "payloadJson } } }",
              "listEvents")["items"];
  }
};

TEST_F(SendLetterTest, StoresDeliversAndRecordsTheLetter) {
  const std::string request = SubmitRequest(alice_, "Ada");
  // The mutation answers with JSON as text, which is why the result is parsed once more before its
  // fields are read.
  auto answer = json::parse(Ok(alice_, kSend, "sendLetter", Letter(request)).get<std::string>());
  EXPECT_EQ(answer["state"], "sent");
  EXPECT_EQ(answer["channel"], "email");
  ASSERT_TRUE(answer["id"].is_string());
  // A letter that was sent carries no detail; the key appears when there is something to explain,
  // as in the failed case below.
  EXPECT_FALSE(answer.contains("detail"));

  ASSERT_EQ(letters_.delivered.size(), 1u);
  EXPECT_EQ(letters_.delivered[0].to_email, "ada@example.org");  // trimmed
  EXPECT_EQ(letters_.delivered[0].to_name, "Ada Lovelace");
  EXPECT_EQ(letters_.delivered[0].subject, "Your records request REQ-2026-0101");
  EXPECT_EQ(letters_.delivered[0].body, "Dear Ada,\nWe received your request.\n");

  auto letters = Letters();
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0]["requestId"], request);
  EXPECT_EQ(letters[0]["kind"], "acknowledgment");
  EXPECT_EQ(letters[0]["recipientName"], "Ada Lovelace");
  EXPECT_TRUE(letters[0]["sentAt"].is_string());

  auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["type"], "letter.sent");
  EXPECT_EQ(events[0]["requestId"], request);
  const json payload = json::parse(events[0]["payloadJson"].get<std::string>());
  // The event points to the stored letter by the id the caller received, so the history can be
  // followed back to the text.
  EXPECT_EQ(payload["letterId"], answer["id"]);
  EXPECT_EQ(payload["recipientEmail"], "ada@example.org");
  // The event is also published to the desk, and it is the last one published by this call.
  EXPECT_EQ(desk_.published.back().second["type"], "letter.sent");
}

TEST_F(SendLetterTest, UndeliveredLetterIsKeptAndSaysWhy) {
  const std::string request = SubmitRequest(alice_, "Ada");
  // The service is replaced only after the request exists, so the lack of a mailer affects the
  // sending alone.
  service_ = BareService();  // no relay, no outbox
  auto answer = json::parse(Ok(alice_, kSend, "sendLetter", Letter(request)).get<std::string>());
  // Failed delivery is not an operation error: Ok() still gets an answer, the letter stays stored
  // with a null sentAt, and the event type changes from letter.sent to letter.not-delivered.
  EXPECT_EQ(answer["state"], "failed");
  EXPECT_EQ(answer["detail"], "no mail relay or outbox is configured");
  auto letters = Letters();
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_TRUE(letters[0]["sentAt"].is_null());
  auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["type"], "letter.not-delivered");
  EXPECT_EQ(json::parse(events[0]["payloadJson"].get<std::string>())["state"], "failed");
}

TEST_F(SendLetterTest, RefusesWhatCouldForgeHeadersOrIsIncomplete) {
  const std::string request = SubmitRequest(alice_, "Ada");
  struct Case {
    const char* field;
    json value;
    const char* message;
  };
  // A null address and a blank one get the same message, so blanks are trimmed before the check
  // for a missing value. The second case has no line break but names two recipients in one field,
  // which is refused as an invalid address.
  const std::vector<Case> cases = {
      {"recipientEmail", "ada@example.org\r\nBcc: all@example.org",
       "recipientEmail must not contain line breaks"},
      {"recipientEmail", "ada@example.org, eve@example.org",
       "recipientEmail is not a valid email address"},
      {"recipientEmail", "not-an-address", "recipientEmail is not a valid email address"},
      {"recipientEmail", "   ", "Add the recipient's email address."},
      {"recipientEmail", nullptr, "Add the recipient's email address."},
      {"subject", "Hello\nBcc: all@example.org", "subject must not contain line breaks"},
      {"recipientName", "Ada\rX-Evil: 1", "recipientName must not contain line breaks"},
      {"kind", "threat", "unknown letter kind: threat"},
      {"channel", "fax", "letters are sent by email only"},
      {"requestId", nullptr, "a letter needs a requestId or appealId"},
  };
  for (const auto& c : cases) {
    json letter = Letter(request);
    // Only this field differs from a valid letter, so the message can come from no other check.
    letter[c.field] = c.value;
    EXPECT_EQ(FirstError(Run(alice_, kSend, letter)), c.message)
        << c.field << "=" << c.value.dump();
  }
  // Checked once after the loop, which covers all the cases: a single letter that slipped through
  // would show here.
  EXPECT_TRUE(letters_.delivered.empty());
  EXPECT_TRUE(Letters().empty());
}

TEST_F(SendLetterTest, InvalidTextIsRefusedBeforeAnythingIsSentOrStored) {
  const std::string request = SubmitRequest(alice_, "Ada");
  // A lone surrogate escape written into the document itself, where no JSON parser checks it.
  const std::string document =
      "mutation ($requestId: ID) { sendLetter(kind: \"acknowledgment\", subject: \"Hello "
      "\\uD800\", "
      "body: \"Dear Ada\", channel: \"email\", recipientEmail: \"ada@example.org\", requestId: "
      "$requestId) }";
  // The document itself is refused, so the letter operation's own text check is not what answers
  // here.
  const json answer = Run(alice_, document, {{"requestId", request}});
  EXPECT_NE(FirstError(answer).find("surrogate"), std::string::npos) << answer.dump();
  // Text that reaches the operation some other way is checked there too.
  json letter = Letter(request);
  // The byte C3 opens a two-byte sequence, but 28 is a plain parenthesis and no continuation byte,
  // so the text is not valid UTF-8.
  letter["body"] = std::string("Dear \xC3\x28");
  // Execute gets the variables as a JSON value, with no trip through text; dumping this letter to
  // a string would throw on the bad bytes.
  EXPECT_EQ(FirstError(service_->Execute(alice_, {{"query", kSend}, {"variables", letter}})),
            "letter text is not valid UTF-8");
  EXPECT_TRUE(letters_.delivered.empty());
  EXPECT_TRUE(Letters().empty());
  EXPECT_TRUE(Events().empty());
}

TEST_F(SendLetterTest, ALetterThatLeftIsRecordedWithItsEventInOneStep) {
  const std::string request = SubmitRequest(alice_, "Ada");
  // The fixture's mailer reports this state and detail in place of a plain success. Queued counts
  // as having left: sentAt is set and the event is letter.sent, the same as for a sent letter and
  // unlike a failed one.
  letters_.outcome = {"queued", "written to the outbox"};
  auto answer = json::parse(Ok(alice_, kSend, "sendLetter", Letter(request)).get<std::string>());
  EXPECT_EQ(answer["state"], "queued");
  auto letters = Letters();
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_TRUE(letters[0]["sentAt"].is_string());
  auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["type"], "letter.sent");
  EXPECT_EQ(json::parse(events[0]["payloadJson"].get<std::string>())["letterId"], answer["id"]);
}

TEST_F(SendLetterTest, LinksMustStayInsideTheAgency) {
  const std::string request = SubmitRequest(alice_, "Ada");
  const std::string other_request = SubmitRequest(alice_, "Other");
  // The appeal hangs on the first request; the second exists so that a letter can pair it with the
  // wrong one.
  const std::string appeal = Ok(
      alice_, "mutation ($input: CreateAppealInput!) { createAppeal(input: $input) { id } }",
      "createAppeal",
      {{"input",
        {{"tenantId", "tenant-a"}, {"requestId", request}, {"receivedAt", "2026-03-02"}}}})["id"];
  // Bob's agency cannot send a letter on Alice's request.
  EXPECT_NE(FirstError(Run(bob_, kSend, Letter(request))).find("not found"), std::string::npos);
  EXPECT_TRUE(letters_.delivered.empty());  // refused before any mail left
  // An appeal letter names its appeal; the appeal must belong to the request.
  json mismatched = Letter(other_request);
  // Both records belong to Alice's agency, so this is refused for the mismatch between them and
  // not for reasons of tenancy.
  mismatched["appealId"] = appeal;
  EXPECT_NE(FirstError(Run(alice_, kSend, mismatched)).find("belongs to another request"),
            std::string::npos);
  json appeal_only = Letter(request);
  appeal_only.erase("requestId");
  appeal_only["appealId"] = appeal;
  appeal_only["kind"] = "appeal-determination";
  // Naming the appeal alone is enough, since the request can be found through it.
  Ok(alice_, kSend, "sendLetter", appeal_only);
  auto letters = Letters();
  // Exactly one letter also shows that the two refused attempts above stored nothing.
  ASSERT_EQ(letters.size(), 1u);
  // The variables had no requestId, so this value was taken from the appeal.
  EXPECT_EQ(letters[0]["requestId"], request);
  // The copy keeps Alice's agency and identity and changes only the role, so the refusal comes
  // from the role.
  auto auditor = alice_;
  auditor.roles = {"auditor"};
  EXPECT_NE(FirstError(Run(auditor, kSend, Letter(request))).find("Not Authorized"),
            std::string::npos);
}

}  // namespace
}  // namespace tavrimo::testing
