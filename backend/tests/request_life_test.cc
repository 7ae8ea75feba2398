// A request's end: what each answer (a release sent, a determination letter, a grant, denial or
// withdrawal recorded, an appeal decided) does to the request's status and clock, in the same
// transaction as the answer; the e-mails the requester gets, each once however often the
// action is tried, and where their links lead; and what an outsider gets from these paths.

#include "ops/requests/request_life.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "clock/request_clock.h"
#include "desk_services_fixture.h"
#include "mail/mail_settings.h"
#include "ops/requests/requester_letters.h"
#include "portal/public_gate.h"
#include "store/ids.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Runs GraphQL mutations through a DataService built on the fixture's store and a letter service
// that keeps what it is handed, then reads back what each mutation left. Requests are seeded
// straight into the store, so a test can begin in whatever status it needs; it then acts through
// Run or Ok and checks the Request, ReleasePackage and Event records and the kept letters. The
// mutation texts hold most values fixed and take ids and the varied parts as variables. Kept
// letters pile up within a test, so a loop that counts mails has to clear them for each case. The
// plain TESTs call the path, address, sender-name and mailer code directly, with no fixture.
constexpr const char* kLifeAssemble =
    "mutation ($r: ID!, $f: [ID!]!) { assembleReleasePackage(requestId: $r, fileIds: $f) }";
// The recipient may be left out: several tests send only the release id, and the release must be
// marked sent all the same.
constexpr const char* kLifeMarkSent =
    "mutation ($id: ID!, $to: String) { markReleaseSent(releaseId: $id, deliveredTo: $to) }";
// The events and the clock travel as JSON strings inside the variables. Callers here pass version
// 0, which fits a freshly seeded request whose clock was never written; after one answer its
// clockVersion reads 1.
constexpr const char* kLifeRecordClock =
    "mutation ($r: ID!, $v: Int!, $e: AWSJSON!, $c: AWSJSON!) { recordClockEvent(requestId: $r, "
    "expectedVersion: $v, eventsJson: $e, clockStateJson: $c) }";
// Only the kind and the request vary, so the letter cases of the status table differ in nothing
// but the kind of letter. The recipient is the same person NewRequest seeds as requester.
constexpr const char* kLifeSendLetter =
    "mutation ($k: String!, $r: ID!) { sendLetter(kind: $k, subject: \"About your request\", "
    "body: \"Dear requester\", channel: \"email\", recipientEmail: \"jane@example.org\", "
    "recipientName: \"Jane Roe\", requestId: $r) }";
constexpr const char* kLifeCreateAppeal =
    "mutation ($r: ID!) { createAppeal(input: {tenantId: \"tenant-a\", requestId: $r, "
    "receivedAt: \"2026-12-01\", "
    "contested: \"denial\", status: \"received\"}) { id } }";
// Running this same text twice stands for a retried save. The reason given here is the sentence
// the appeal test later looks for in the mail body.
constexpr const char* kLifeDecideAppeal =
    "mutation ($id: ID!, $k: String!) { updateAppeal(input: {id: $id, status: \"determined\", "
    "determinationKind: $k, determinationReason: \"The minutes are public.\", determinedAt: "
    "\"2026-12-10\"}) { id } }";

/// The object store as the server runs it: it knows the public address (the same one links
/// use), which the operations without a link address of their own fall back to.
class PublicUploads : public FakeUploads {
 public:
  std::string PublicOrigin() const override { return "https://records.example.gov"; }
};

class RequestLifeTest : public DeskServicesFixture {
 protected:
  // The base SetUp has to run first, because the service built here takes the store, letters, OCR
  // and desk that the fixture provides. It then takes the place of service_, so Run and Ok act
  // through a service with PublicUploads and a link address.
  void SetUp() override {
    DeskServicesFixture::SetUp();
    app::OptionalServices optional{&letters_, ocr_.get(), nullptr};
    optional.link_base_url = "https://records.example.gov/";
    service_ = std::make_unique<app::DataService>(*store_, public_uploads_, desk_, optional);
    // Later checks depend on both values: the name is expected as the mails' sender name, and the
    // slug as the millbrook part of their links.
    Patch("tenant-a", "Tenant",
          {{"id", "tenant-a"}, {"name", "Town of Millbrook"}, {"slug", "millbrook"}});
  }

  /// A request of tenant-a that arrived now (so an answer today is timely) in `status`. Each has
  /// a number of its own: an agency never holds one number twice.
  std::string NewRequest(const std::string& status, const std::string& tenant = "tenant-a") {
    // The counter goes up before it is added, so a test's first request is REQ-2026-4201 and its
    // second REQ-2026-4202. The release mail test relies on that first number.
    return Seed(tenant, "Request",
                {{"displayId", "REQ-2026-" + std::to_string(4200 + ++seeded_)},
                 {"requesterName", "Jane Roe"},
                 {"requesterEmail", "jane@example.org"},
                 {"arrivalAt", store::NowIso()},
                 {"status", status}});
  }

  // GoogleTest builds a new fixture object for each test, so numbering starts again from here
  // every time.
  int seeded_ = 0;

  // Writes to the store without going through a mutation, which is how a request can begin as
  // closed or a file as already cleared. The model must be a name the schema knows, since the
  // lookup is dereferenced at once. A failed create is reported and gives an empty id.
  std::string Seed(const std::string& tenant, const std::string& model, json record) {
    auto made = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel(model), tenant, record);
    });
    EXPECT_TRUE(made.ok()) << made.error().message;
    return made.ok() ? made->value("id", "") : "";
  }

  // The changes must carry the record's id, as nothing else says which row is meant. ASSERT_
  // macros work only in functions that return void, so the helpers that return a value use EXPECT_
  // instead. A failure here ends only this helper, but when SetUp made the call GoogleTest then
  // skips the test body.
  void Patch(const std::string& tenant, const std::string& model, json changes) {
    auto done = store_->With([&](store::ModelStore& models) {
      return models.Update(*models.schema().FindModel(model), tenant, changes);
    });
    ASSERT_TRUE(done.ok()) << done.error().message;
  }

  // Tells two outcomes apart: a store error fails the test, while a row that does not exist for
  // this tenant comes back as JSON null for the caller to judge.
  json Record(const std::string& tenant, const std::string& model, const std::string& id) {
    auto got = store_->With([&](store::ModelStore& models) -> Result<json> {
      auto row = models.Get(*models.schema().FindModel(model), tenant, id);
      if (!row) return row.error();
      return row->value_or(json(nullptr));
    });
    EXPECT_TRUE(got.ok());
    return got.ok() ? *got : json(nullptr);
  }

  // A missing field, a stored null, a value that is not a string and a null record all give the
  // fallback. json::value would throw on a stored null, so it cannot stand in here.
  static std::string Text(const json& record, const char* field, const char* otherwise) {
    const auto it = record.find(field);
    return it != record.end() && it->is_string() ? it->get<std::string>() : otherwise;
  }

  /// The clock-event types on the request, in order.
  std::vector<std::string> ClockTypes(const std::string& id) {
    std::vector<std::string> types;
    // A request whose clock was never written falls back to "[]", so the result is an empty list
    // and not a parse error.
    const json events =
        json::parse(Text(Record("tenant-a", "Request", id), "clockEventsJson", "[]"));
    for (const auto& e : events) types.push_back(e.value("type", ""));
    return types;
  }

  std::string ClockState(const std::string& id) {
    // With no stored clock this parses "{}" and returns an empty string, which is what the
    // fee-estimate case expects.
    const json state = json::parse(Text(Record("tenant-a", "Request", id), "clockStateJson", "{}"));
    return state.value("clockState", "");
  }

  // Stops short of sending: it assembles a package from one seeded file and returns the package
  // id. The package stays "assembled" until the caller runs kLifeMarkSent with that id.
  std::string SentPackage(const std::string& request) {
    const std::string file = Seed("tenant-a", "FileNode",
                                  {{"requestId", request},
                                   {"name", "minutes.pdf"},
                                   {"state", "cleared"},
                                   {"contentType", "application/pdf"},
                                   {"contentHash", std::string(64, 'a')},
                                   {"scanState", "clean"}});
    auto made = Run(alice_, kLifeAssemble, {{"r", request}, {"f", {file}}});
    EXPECT_FALSE(made.contains("errors")) << made.dump();
    // The mutation answers with a string that is itself JSON, so it has to be parsed a second time
    // to reach the id.
    return json::parse(made["data"]["assembleReleasePackage"].get<std::string>())["id"];
  }

  /// The e-mails delivered whose subject begins with `subject`.
  std::vector<ops::OutgoingLetter> Mails(const std::string& subject) {
    // Matches only at the start of the subject, so a subject that goes on with a request number
    // still counts. Refused attempts are kept in the same list as accepted ones, which is why the
    // retry test counts two.
    std::vector<ops::OutgoingLetter> found;
    for (const auto& m : letters_.delivered)
      if (m.subject.rfind(subject, 0) == 0) found.push_back(m);
    return found;
  }

  /// Types of the audit events written for `request`.
  std::vector<std::string> EventTypes(const std::string& request) {
    auto rows = store_->With([&](store::ModelStore& models) -> Result<json> {
      store::ListRequest list;
      list.model = models.schema().FindModel("Event");
      list.filter = {{"requestId", {{"eq", request}}}};
      // Only one page is read, so a count taken from the result holds as long as the request's
      // events fit in the largest page.
      list.limit = store::kMaxListLimit;
      auto page = models.List("tenant-a", list);
      if (!page) return page.error();
      return page->items;
    });
    std::vector<std::string> types;
    if (rows.ok())
      for (const auto& e : *rows) types.push_back(e.value("type", ""));
    return types;
  }

  // Starts from alice_, so the caller stays in her agency, but replaces her roles instead of
  // adding to them. The role doubles as the user id, which lets a loop name the failing caller in
  // its trace and single one out.
  ops::CallContext Role(const std::string& role) {
    ops::CallContext who = alice_;
    who.user_id = role;
    who.roles = {role};
    return who;
  }

  PublicUploads public_uploads_;
};

// The path leaves out the starting status and ends with the target: intake to responded gives
// routed, assembling, responded. Withdrawn is reached from routed in one step, without the
// statuses between. An empty path means no move, whether the request is already there, would go
// backwards, has already ended or has an unknown status.
TEST(ForwardPathTest, FollowsTheStatusTableForwardOnly) {
  const struct {
    const char* from;
    const char* to;
    std::vector<std::string> path;
  } cases[] = {
      {"intake", "responded", {"routed", "assembling", "responded"}},
      {"routed", "closed", {"assembling", "responded", "closed"}},
      {"assembling", "responded", {"responded"}},
      {"routed", "withdrawn", {"withdrawn"}},
      {"responded", "responded", {}},
      {"closed", "responded", {}},
      {"responded", "withdrawn", {}},
      {"withdrawn", "closed", {}},
      {"deflected", "closed", {}},
      {"no-such-status", "closed", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ops::ForwardPath(c.from, c.to), c.path) << c.from << " → " << c.to;
}

TEST_F(RequestLifeTest, EachAnswerMovesStatusAndClockInItsOwnTransaction) {
  // What an honest desk sends: the one new event and the clock computed for it.
  const auto record = [&](const std::string& request, const std::string& type, json extra) {
    // The first ten characters of the ISO time are its date, such as 2026-12-01. The update below
    // lets a case add fields, for example a reason, or overwrite these two.
    json event = {{"type", type}, {"date", store::NowIso().substr(0, 10)}};
    event.update(extra);
    // json::array spells the list out, because plain braces around a single json value can be read
    // as a copy of it, which would give an object where a list of one is needed.
    const json events = json::array({event});
    auto clock =
        clock::ComputeRequestClock(Record("tenant-a", "Tenant", "tenant-a"),
                                   Record("tenant-a", "Request", request)["arrivalAt"], events);
    EXPECT_TRUE(clock.ok());
    return Run(alice_, kLifeRecordClock,
               {{"r", request}, {"v", 0}, {"e", events.dump()}, {"c", clock->state.dump()}});
  };
  // act runs one answer on the request it is given and returns the raw reply. The fields after it
  // are the state expected afterwards; clock is the whole list of event types, since a seeded
  // request starts with none.
  struct Case {
    const char* what;
    const char* from;
    std::function<json(const std::string&)> act;
    const char* status;
    std::vector<std::string> clock;
    const char* clock_state;
  };
  // A grant, recorded or sent as a letter, stops at responded, while a denial or a sent release
  // goes on to closed. An acknowledgment is written to the clock but leaves the status alone and
  // the clock running.
  const std::vector<Case> cases = {
      {"release sent",
       "assembling",
       [&](const std::string& r) {
         return Run(alice_, kLifeMarkSent, {{"id", SentPackage(r)}, {"to", "jane@example.org"}});
       },
       "closed",
       {"grant"},
       "satisfied"},
      {"release sent before anyone advanced it",
       "routed",
       [&](const std::string& r) {
         return Run(alice_, kLifeMarkSent, {{"id", SentPackage(r)}});
       },
       "closed",
       {"grant"},
       "satisfied"},
      {"grant recorded",
       "routed",
       [&](const std::string& r) { return record(r, "grant", json::object()); },
       "responded",
       {"grant"},
       "satisfied"},
      {"denial recorded",
       "assembling",
       [&](const std::string& r) {
         return record(r, "denial", {{"reason", "exempt"}});
       },
       "closed",
       {"denial"},
       "satisfied"},
      {"withdrawal recorded without a status",
       "routed",
       [&](const std::string& r) { return record(r, "withdrawal", json::object()); },
       "withdrawn",
       {"withdrawal"},
       "terminal-withdrawn"},
      {"acknowledgment recorded",
       "routed",
       [&](const std::string& r) {
         return record(r, "acknowledgment", {{"approximateDate", "2027-01-05"}});
       },
       "routed",
       {"acknowledgment"},
       "running"},
      {"grant letter",
       "assembling",
       [&](const std::string& r) {
         return Run(alice_, kLifeSendLetter, {{"k", "grant"}, {"r", r}});
       },
       "responded",
       {"grant"},
       "satisfied"},
      {"partial-release letter",
       "assembling",
       [&](const std::string& r) {
         // One letter writes two clock events, the grant before the denial, and the request ends
         // at responded as for a full grant, not at closed as for a denial.
         return Run(alice_, kLifeSendLetter, {{"k", "partial-grant"}, {"r", r}});
       },
       "responded",
       {"grant", "denial"},
       "satisfied"},
      {"denial letter",
       "routed",
       [&](const std::string& r) {
         return Run(alice_, kLifeSendLetter, {{"k", "denial"}, {"r", r}});
       },
       "closed",
       {"denial"},
       "satisfied"},
      {"fee-estimate letter",
       "routed",
       [&](const std::string& r) {
         return Run(alice_, kLifeSendLetter, {{"k", "fee-estimate"}, {"r", r}});
       },
       "routed",
       {},
       ""},  // not an answer: the clock is left as it was (the seeded request has none)
      {"release sent on a closed request",
       "closed",
       [&](const std::string& r) {
         // The grant still goes on the clock although the status has nowhere to move, so the clock
         // update must not hang on a status change.
         return Run(alice_, kLifeMarkSent, {{"id", SentPackage(r)}});
       },
       "closed",
       {"grant"},
       "satisfied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string request = NewRequest(c.from);
    auto answer = c.act(request);
    // A refused action ends the whole test here, because the checks below would only read the
    // state from before it. The trace above names the case that stopped it.
    ASSERT_FALSE(answer.contains("errors")) << answer.dump();
    const json stored = Record("tenant-a", "Request", request);
    EXPECT_EQ(stored["status"], c.status);
    EXPECT_EQ(ClockTypes(request), c.clock);
    EXPECT_EQ(ClockState(request), c.clock_state);
    const bool moved = std::string(c.from) != c.status;
    const auto types = EventTypes(request);
    // One event per answer, not one per step: routed to closed passes through assembling and
    // responded, yet exactly one is expected.
    EXPECT_EQ(std::count(types.begin(), types.end(), "request.status-moved"), moved ? 1 : 0);
    const bool ended = std::string(c.status) == "closed" || std::string(c.status) == "withdrawn";
    // closedAt belongs to the answer that ended the request, and a withdrawal counts as an end
    // too. The request seeded as closed has no closedAt, and sending its release must not add one.
    EXPECT_EQ(stored.contains("closedAt") && stored["closedAt"].is_string(), ended && moved)
        << stored.dump();
  }
}

// The mutation names no status, so the move to withdrawn follows from the event alone. The
// caller's role must still be checked for that move, and a refusal has to drop the clock event
// along with it, or the clock would say withdrawn while the request stays routed.
TEST_F(RequestLifeTest, AWithdrawalLeftWithoutItsStatusStillAsksTheStatusRules) {
  const std::string request = NewRequest("routed");
  const json events = {{{"type", "withdrawal"}, {"date", store::NowIso().substr(0, 10)}}};
  auto clock =
      clock::ComputeRequestClock(Record("tenant-a", "Tenant", "tenant-a"),
                                 Record("tenant-a", "Request", request)["arrivalAt"], events);
  ASSERT_TRUE(clock.ok());
  const json vars = {{"r", request}, {"v", 0}, {"e", events.dump()}, {"c", clock->state.dump()}};
  EXPECT_EQ(FirstError(Run(Role("intake-clerk"), kLifeRecordClock, vars)),
            "Not Authorized to move a request to withdrawn");
  EXPECT_EQ(Record("tenant-a", "Request", request)["status"], "routed");
  EXPECT_TRUE(ClockTypes(request).empty()) << "nothing of the refused write is kept";
}

// markReleaseSent is given no clock, so the stored state can only have been worked out by the
// server. The request arrived moments earlier, so the grant falls within its deadline and the
// state carries no constructive denial.
TEST_F(RequestLifeTest, TheServersClockWinsAndTheDeadlineIsMet) {
  const std::string request = NewRequest("assembling");
  Ok(alice_, kLifeMarkSent, "markReleaseSent", {{"id", SentPackage(request)}});
  const json stored = Record("tenant-a", "Request", request);
  const json state = json::parse(stored["clockStateJson"].get<std::string>());
  EXPECT_EQ(state["clockState"], "satisfied");
  EXPECT_FALSE(state.contains("constructiveDenial")) << "a timely release is no denial";
  EXPECT_EQ(stored["clockVersion"], 1);
  // Sending the same package again records nothing more.
  Ok(alice_, kLifeMarkSent, "markReleaseSent", {{"id", SentPackage(request)}});
  EXPECT_EQ(ClockTypes(request), std::vector<std::string>{"grant"});
  // The version would reveal a second write of the clock even if the list of events came out the
  // same.
  EXPECT_EQ(Record("tenant-a", "Request", request)["clockVersion"], 1);
}

// An affirmed denial closes the request even from routed, while a reversed or partial decision
// leaves the status where it was. The appeal is created without an e-mail address, so the mail
// must go to the one on the request.
TEST_F(RequestLifeTest, AnAppealDecisionAnswersTheRequestAndIsMailedOnce) {
  const struct {
    const char* kind;
    const char* from;
    const char* status;
  } cases[] = {
      {"affirmed", "responded", "closed"},
      {"affirmed", "routed", "closed"},
      {"reversed", "responded", "responded"},
      {"partial", "closed", "closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " from " + c.from);
    // The letters outlive each pass of the loop, and the check below wants exactly one mail for
    // this case.
    letters_.delivered.clear();
    const std::string request = NewRequest(c.from);
    const std::string appeal =
        Ok(alice_, kLifeCreateAppeal, "createAppeal", {{"r", request}}).value("id", "");
    Ok(alice_, kLifeDecideAppeal, "updateAppeal", {{"id", appeal}, {"k", c.kind}});
    EXPECT_EQ(Record("tenant-a", "Request", request)["status"], c.status);
    // Saving the decided appeal again (a retry) mails nothing more.
    Ok(alice_, kLifeDecideAppeal, "updateAppeal", {{"id", appeal}, {"k", c.kind}});
    const auto mails = Mails("Decision on your appeal");
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].to_email, "jane@example.org");
    EXPECT_EQ(mails[0].from_name, "Town of Millbrook");
    EXPECT_NE(mails[0].body.find("The minutes are public."), std::string::npos);
    // Each case has a request number of its own, so the link is checked only as far as the REQ-
    // prefix.
    EXPECT_NE(mails[0].body.find("https://records.example.gov/app/p/millbrook/status?id=REQ-"),
              std::string::npos)
        << mails[0].body;
  }
}

TEST_F(RequestLifeTest, TheReleaseMailLeadsToTheRequestersPageOnceEvenWhenRetried) {
  const std::string request = NewRequest("assembling");
  const std::string package = SentPackage(request);
  // The refusal must show in the mutation's answer with the mailer's own reason, while the package
  // is still stored as sent. A retry then has only the mail left to do.
  letters_.outcome = {"failed", "relay refused"};
  auto first = Run(alice_, kLifeMarkSent, {{"id", package}, {"to", "jane@example.org"}});
  EXPECT_NE(FirstError(first).find("relay refused"), std::string::npos) << first.dump();
  EXPECT_EQ(Record("tenant-a", "ReleasePackage", package)["status"], "sent")
      << "the records went out; only the e-mail is owed";

  letters_.outcome = {"sent", ""};
  Ok(alice_, kLifeMarkSent, "markReleaseSent", {{"id", package}, {"to", "jane@example.org"}});
  // The second retry comes after a successful delivery and must add nothing, so the count below
  // stays at two.
  Ok(alice_, kLifeMarkSent, "markReleaseSent", {{"id", package}, {"to", "jane@example.org"}});
  const auto mails = Mails("Your records are ready");
  ASSERT_EQ(mails.size(), 2u) << "one refused attempt, then exactly one delivery";
  const auto& mail = mails.back();
  EXPECT_EQ(mail.from_name, "Town of Millbrook");
  EXPECT_NE(mail.body.find("https://records.example.gov/app/p/millbrook/status?id=REQ-2026-4201"),
            std::string::npos)
      << mail.body;
  // The full link also begins with this address, so the search includes the line break: it matches
  // only where the address stands alone at the end of a line. The check after it covers the form
  // without the slash.
  EXPECT_EQ(mail.body.find("https://records.example.gov/\n"), std::string::npos)
      << "never the bare workspace address";
  EXPECT_EQ(mail.body.find("https://records.example.gov\n"), std::string::npos);
}

TEST(RequesterLinksTest, StatusAddressIsThePortalsOwnPage) {
  EXPECT_EQ(ops::RequesterStatusAddress("https://records.example.gov/", "millbrook", "REQ-2026-7"),
            "https://records.example.gov/app/p/millbrook/status?id=REQ-2026-7");
  // The slug loses its outer spaces, and the number is percent-encoded: the space becomes %20 and
  // the ampersand %26, which keeps it from starting another query parameter.
  EXPECT_EQ(ops::RequesterStatusAddress("http://127.0.0.1:8787", " millbrook ", "A B&C"),
            "http://127.0.0.1:8787/app/p/millbrook/status?id=A%20B%26C");
  // With its slash and question mark encoded, the slug stays a single path segment. An empty
  // number leaves out the whole ?id= part.
  EXPECT_EQ(ops::RequesterStatusAddress("https://x.gov", "../admin?", ""),
            "https://x.gov/app/p/..%2Fadmin%3F/status");
  EXPECT_EQ(ops::RequesterStatusAddress("https://x.gov", "", "REQ-1"), "")
      << "without a portal there is no requester page to send anyone to";
  // The name in the portal branding wins over the tenant's own and is trimmed. Branding that does
  // not parse falls back to the tenant name.
  EXPECT_EQ(ops::AgencySenderName(
                {{"name", "Town"}, {"portalBrandingJson", R"({"agencyName":" Town of A "})"}}),
            "Town of A");
  EXPECT_EQ(ops::AgencySenderName({{"name", "Town"}, {"portalBrandingJson", "not json"}}), "Town");
  // A line break inside a sender name would begin a new mail header, so such a name gives an empty
  // result and is not shortened or repaired.
  EXPECT_EQ(ops::AgencySenderName({{"name", "Evil\r\nBcc: x@y.z"}}), "");
}

TEST(RequesterLinksTest, TheOutboxShowsTheAgencyAsSender) {
  // The process id keeps test processes running side by side out of each other's directory. It is
  // emptied first because the loop below reads whatever it finds there, and a leftover message
  // would be mixed up with the new one.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("tavrimo-life-outbox-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  mail::MailSettings settings;
  settings.outbox = dir;
  mail::LetterMailerService service(settings);
  const auto delivery = service.Deliver(
      {"jane@example.org", "Jane Roe", "Your records are ready", "Body", "Town of Millbrook"});
  // With an outbox directory set, the message is written there as a file and reported as queued,
  // not sent.
  EXPECT_EQ(delivery.state, "queued");
  std::string eml;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path());
    eml.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The agency appears only as the quoted display name; the address remains the service's own. The
  // line break in the search shows that nothing follows it on that header line.
  EXPECT_NE(eml.find("From: \"Town of Millbrook\" <no-reply@tavrimo.local>\r\n"), std::string::npos)
      << eml;
  std::filesystem::remove_all(dir);
}

// The callers are one from another agency and three of alice_'s own agency with other roles. Any
// error counts as a refusal, so the closing checks on status, clock, mails and package matter
// most: they show that no refused call left a trace.
TEST_F(RequestLifeTest, OutsidersAndWeakerRolesMoveNothingAndMailNobody) {
  const std::string request = NewRequest("assembling");
  const std::string package = SentPackage(request);
  const std::string appeal =
      Ok(alice_, kLifeCreateAppeal, "createAppeal", {{"r", request}}).value("id", "");
  for (const auto& who : {bob_, Role("auditor"), Role("supervisor"), Role("dept-responder")}) {
    SCOPED_TRACE(who.user_id);
    EXPECT_NE(FirstError(Run(who, kLifeMarkSent, {{"id", package}, {"to", "x@evil.example"}})), "");
    // This role is held only to the release check; the test makes no claim about whether it may
    // decide an appeal.
    if (who.user_id != "dept-responder") {
      EXPECT_NE(FirstError(Run(who, kLifeDecideAppeal, {{"id", appeal}, {"k", "affirmed"}})), "");
    }
  }
  // Another agency cannot reach this request through its own letters or clock either.
  EXPECT_NE(FirstError(Run(bob_, kLifeSendLetter, {{"k", "denial"}, {"r", request}})), "");
  // Version 0 is the right one for this request, so the refusal is not owed to a stale version.
  EXPECT_NE(FirstError(Run(bob_, kLifeRecordClock,
                           {{"r", request},
                            {"v", 0},
                            {"e", R"([{"type":"grant","date":"2026-12-01"}])"},
                            {"c", "{}"}})),
            "");
  EXPECT_EQ(Record("tenant-a", "Request", request)["status"], "assembling");
  EXPECT_TRUE(ClockTypes(request).empty());
  EXPECT_TRUE(letters_.delivered.empty());
  EXPECT_EQ(Record("tenant-a", "ReleasePackage", package)["status"], "assembled");
}

// --- the acknowledgment of a request filed on the portal --------------------------------

class HumanCheck : public portal::BotCheck {
 public:
  // Accepts exactly the token "human", which the submit mutation below sends, and ignores the
  // second argument.
  Status Verify(std::string_view token, const std::string&) override {
    return token == "human" ? Status::Ok() : Error::InvalidArgument("bot");
  }
};

TEST_F(RequestLifeTest, APortalRequestIsAcknowledgedByMailOnce) {
  portal::PublicGateLimits limits;
  portal::PublicGate gate(std::make_unique<HumanCheck>(), limits);
  app::OptionalServices optional{&letters_, ocr_.get(), nullptr};
  optional.link_base_url = "https://records.example.gov";
  optional.public_gate = &gate;
  // The service from SetUp has no public gate, so it is built again with one before the visitor
  // submits anything.
  service_ = std::make_unique<app::DataService>(*store_, public_uploads_, desk_, optional);
  ops::CallContext visitor = public_;
  visitor.client_address = "203.0.113.9";
  constexpr const char* kLifeSubmit =
      "mutation ($e: String) { submitPublicRequest(slug: \"millbrook\", requesterName: \"Ana\", "
      "requesterEmail: $e, sourceText: \"Minutes\", captchaToken: \"human\") { displayId } }";
  // The portal gives the request its number, not NewRequest, so it is read from the answer and
  // then looked for in the subject and the link.
  const std::string number =
      Ok(visitor, kLifeSubmit, "submitPublicRequest", {{"e", "Ana@Example.org"}})
          .value("displayId", "");
  ASSERT_FALSE(number.empty());
  Ok(visitor, kLifeSubmit, "submitPublicRequest", {{"e", nullptr}});  // no e-mail, nothing to send
  const auto mails = Mails("We received your records request");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].to_email, "Ana@Example.org") << "the address as the requester gave it";
  EXPECT_EQ(mails[0].from_name, "Town of Millbrook");
  EXPECT_NE(mails[0].subject.find(number), std::string::npos);
  EXPECT_NE(mails[0].body.find("https://records.example.gov/app/p/millbrook/status?id=" + number),
            std::string::npos)
      << mails[0].body;
  // The due date depends on the day the test runs, so only the first two digits of its year are
  // fixed.
  EXPECT_NE(mails[0].body.find("first reply is due by 20"), std::string::npos) << mails[0].body;
  // Every later write delivers what is pending; the acknowledgment is not among it again.
  NewRequest("intake");
  // The inner call seeds a request straight into the store; the appeal then goes through the
  // service, which is the write that could send the acknowledgment again.
  Ok(alice_, kLifeCreateAppeal, "createAppeal", {{"r", NewRequest("routed")}});
  EXPECT_EQ(Mails("We received your records request").size(), 1u);
}

}  // namespace
}  // namespace tavrimo::testing
