// The server owns the legal record: it computes every request's clock itself, refuses a
// client's other answer without storing anything, and takes a request in (request, requester
// link, clock, files) as one transaction. Status changes made with a clock write follow the
// same table and role rule as moveRequestStatus.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "clock/business_calendar.h"
#include "clock/statutory_clock.h"
#include "clock/time_zone.h"
#include "data_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Drives the operations that write a request's clock and compares what is stored with the clock
// engine run directly. DeskState() plays an honest client, HonestWrite() turns its state into
// variables, and With() changes some of them to make a forgery. Most requests arrive at kArrival,
// which is 16:30 on 2026-11-25 in New York, so the same expected dates recur from test to test. A
// clock write names the version it expects, 0 for a new request, and an accepted write raises it
// to 1. Refusals are checked twice, by the error text and by reading the stored data again.
constexpr const char* kMismatch = "does not match the deadlines computed by the server";

// Wednesday 2026-11-25 16:30 in New York: received that day, first reply due 2026-12-03.
constexpr const char* kArrival = "2026-11-25T21:30:00.000Z";

// Everything but the name is nullable, so a test can leave a clock value out, send it as null or
// forge it, and the operation itself has to tell these apart.
const std::string kSubmit =
    "mutation ($n: String!, $e: String, $a: AWSDateTime, $s: AWSJSON, $ev: AWSJSON, $dr: AWSDate, "
    "$ir: AWSDate, "
    "$sr: AWSDate, $aw: AWSDate, $f: AWSJSON, $rid: ID) { submitRequest(requesterName: $n, "
    "requesterEmail: $e, "
    "requesterId: $rid, arrivalAt: $a, "
    "clockStateJson: $s, clockEventsJson: $ev, deemedReceiptDate: $dr, initialResponseDue: $ir, "
    "substantiveResponseDue: $sr, appealWindowEnds: $aw, filesJson: $f) { id requesterId "
    "initialResponseDue "
    "deemedReceiptDate clockStateJson } }";

// The version, the events and the state are required, while the four dates and the status may be
// left out.
const std::string kRecord =
    "mutation ($r: ID!, $v: Int!, $e: AWSJSON!, $s: AWSJSON!, $dr: AWSDate, $ir: AWSDate, $sr: "
    "AWSDate, $aw: AWSDate, "
    "$st: String) { recordClockEvent(requestId: $r, expectedVersion: $v, eventsJson: $e, "
    "clockStateJson: $s, "
    "deemedReceiptDate: $dr, initialResponseDue: $ir, substantiveResponseDue: $sr, "
    "appealWindowEnds: $aw, status: $st) }";

// Lists the fields a clock write can touch, so comparing two results as a whole shows a change to
// any of them.
const std::string kStoredClock =
    "query ($id: ID!) { getRequest(id: $id) { status clockVersion clockEventsJson clockStateJson "
    "deemedReceiptDate "
    "initialResponseDue substantiveResponseDue appealWindowEnds closedAt } }";

/// What an honest desk computes for `events` on a request that arrived at `arrival` (local date
/// and minutes in New York): the engine run directly, without the server's zone reading.
json DeskState(const char* date, int minutes, const json& events) {
  // A plain calendar without agency closure days. Minutes count from local midnight, so 16:30 is
  // 16 × 60 + 30 = 990.
  clock::BusinessCalendar calendar;
  return clock::ComputeClock(calendar, clock::Arrival{*clock::ParseDate(date), minutes}, events);
}

/// `base` with `changes` written over it.
json With(json base, const json& changes) {
  // update() replaces whole top-level members and stores a null as null instead of removing the
  // key, which is how a hidden due date is sent. The base is taken by value, so the honest set
  // stays intact for the next forgery.
  base.update(changes);
  return base;
}

/// recordClockEvent's variables for `events` with the state and all four dates of `state`.
json HonestWrite(const std::string& id, int version, const json& events, const json& state) {
  // Events and state travel as JSON text inside the variables, hence the dump() calls.
  json vars = {{"r", id}, {"v", version}, {"e", events.dump()}, {"s", state.dump()}};
  const auto date = [&](const char* part) {
    // A date the state does not have is sent as an explicit null, so the write claims that there
    // is none instead of leaving the question open.
    return state.contains(part) ? state[part]["date"] : json(nullptr);
  };
  vars["dr"] = date("deemedReceipt");
  vars["ir"] = date("initialResponseDue");
  vars["sr"] = date("substantiveResponseDue");
  vars["aw"] = date("appealWindowEnds");
  return vars;
}

// Submits and reads as alice_ of tenant-a, while SetTenant() changes the agency directly in the
// store. Settings changed that way stay in force for the later requests of the same test.
class ServerClockTest : public DataFixture {
 protected:
  // Adds a default name when the test gives none, and returns an empty id if the answer holds no
  // id.
  std::string Submit(const json& vars) {
    json all = vars;
    if (!all.contains("n")) all["n"] = "Dana Requester";
    auto created = Ok(alice_, kSubmit, "submitRequest", all);
    return created.value("id", "");
  }
  json Stored(const std::string& id) {
    return Ok(alice_, kStoredClock, "getRequest", {{"id", id}});
  }
  // The list name serves both as the query field and as the key of the answer.
  std::size_t Count(const std::string& list) {
    return Ok(alice_, "{ " + list + " { items { id } } }", list)["items"].size();
  }
  // Update() gets the id in the input as well as the tenant, and a failed update ends this helper
  // with the store's message.
  void SetTenant(const json& fields) {
    json input = fields;
    input["id"] = "tenant-a";
    auto updated = store_->With([&](store::ModelStore& models) {
      return models.Update(*models.schema().FindModel("Tenant"), "tenant-a", input);
    });
    ASSERT_TRUE(updated.ok()) << updated.error().message;
  }
  // Copies alice_ so the agency stays the same, then gives the caller its own user id and exactly
  // one role; the outcome then depends on that role alone.
  ops::CallContext Member(const char* role) {
    ops::CallContext caller = alice_;
    caller.user_id = std::string(role) + "-member";
    caller.roles = {role};
    return caller;
  }
};

TEST_F(ServerClockTest, StoresItsOwnClockWhenTheClientSendsNone) {
  const std::string id = Submit({{"a", kArrival}});
  const json stored = Stored(id);
  EXPECT_EQ(stored["deemedReceiptDate"], "2026-11-25");
  // The fifth business day after receipt: Thursday the 26th is Thanksgiving, so the count runs 27
  // and 30 November, then 1, 2 and 3 December.
  EXPECT_EQ(stored["initialResponseDue"], "2026-12-03");
  EXPECT_EQ(stored["appealWindowEnds"], "2027-01-03");
  // Without an acknowledgment there is no promised date to store, so this is null, while the
  // appeal window has an end even with no events.
  EXPECT_TRUE(stored["substantiveResponseDue"].is_null());
  // Both sides are compared as parsed JSON, so key order and spacing in the stored text do not
  // matter.
  EXPECT_EQ(json::parse(stored["clockStateJson"].get<std::string>()),
            DeskState("2026-11-25", 990, json::array()));
  EXPECT_EQ(stored["clockEventsJson"], "[]");
}

TEST_F(ServerClockTest, ForgedClockWritesAreRefusedAndNothingChanges) {
  const std::string id = Submit({{"a", kArrival}});
  const json before = Stored(id);
  // The outer braces make this an array of one event. Its approximateDate is what becomes the
  // substantive response date.
  const json events = {
      {{"type", "acknowledgment"}, {"date", "2026-12-01"}, {"approximateDate", "2026-12-15"}}};
  const json honest = HonestWrite(id, 0, events, DeskState("2026-11-25", 990, events));
  // Guards the cases below: the honest write must really carry a final date, or moving or hiding
  // it would prove little.
  ASSERT_EQ(honest["sr"], "2026-12-15");

  // Here the date variables stay honest and only the state text lies, by a week, so the server has
  // to check the state as well as the separate dates.
  json later_due = DeskState("2026-11-25", 990, events);
  later_due["initialResponseDue"]["date"] = "2026-12-10";
  // The extra grant is added to the events but not to the state, so the two no longer belong
  // together.
  json one_more_event = events;
  one_more_event.push_back({{"type", "grant"}, {"date", "2026-12-02"}});
  struct Forgery {
    const char* name;
    json vars;
  };
  // Each entry starts from the honest write, so one lie at a time is tested. The invented date
  // needs more changes: with no events the honest appeal window is 2027-01-03, so that is sent too
  // and sr remains the wrong value.
  std::vector<Forgery> forgeries = {
      {"deemed receipt moved", With(honest, {{"dr", "2026-11-27"}})},
      {"first reply due moved", With(honest, {{"ir", "2030-01-01"}})},
      {"final due moved", With(honest, {{"sr", "2027-06-30"}})},
      {"appeal window moved", With(honest, {{"aw", "2027-12-31"}})},
      {"a due date hidden", With(honest, {{"ir", nullptr}})},
      {"a due date invented",
       With(honest, {{"e", json::array().dump()},
                     {"s", DeskState("2026-11-25", 990, json::array()).dump()},
                     {"sr", "2026-12-15"},
                     {"aw", "2027-01-03"}})},
      {"state with a moved date", With(honest, {{"s", later_due.dump()}})},
      {"state of another request",
       With(honest, {{"s", DeskState("2026-11-27", 600, events).dump()}})},
      {"empty state", With(honest, {{"s", "{}"}})},
      {"events that do not give the state", With(honest, {{"e", one_more_event.dump()}})},
  };
  for (const auto& forgery : forgeries) {
    const auto answer = Run(alice_, kRecord, forgery.vars);
    EXPECT_NE(FirstError(answer).find(kMismatch), std::string::npos)
        << forgery.name << " → " << answer.dump();
    // The comparison includes clockVersion. Since it stays 0, each forgery is judged against the
    // same starting point and the honest write at the end can still use version 0.
    EXPECT_EQ(Stored(id), before) << forgery.name;
  }

  // The desk's own values, in any key order and spacing, are accepted and stored as the server's.
  json reordered = honest;
  reordered["s"] = DeskState("2026-11-25", 990, events).dump(2);
  EXPECT_EQ(Ok(alice_, kRecord, "recordClockEvent", reordered), true);
  const json after = Stored(id);
  EXPECT_EQ(after["clockVersion"], 1);
  EXPECT_EQ(after["substantiveResponseDue"], "2026-12-15");
  EXPECT_EQ(json::parse(after["clockStateJson"].get<std::string>()),
            DeskState("2026-11-25", 990, events));
}

TEST_F(ServerClockTest, DatesLeftOutAreTakenFromTheServer) {
  const std::string id = Submit({{"a", kArrival}});
  const json events = {{{"type", "denial"}, {"date", "2026-12-02"}}};
  // The four date variables are absent here, which is accepted; the same date sent as an explicit
  // null while the server has one is refused in the forgery test.
  json vars = {{"r", id},
               {"v", 0},
               {"e", events.dump()},
               {"s", DeskState("2026-11-25", 990, events).dump()}};
  EXPECT_EQ(Ok(alice_, kRecord, "recordClockEvent", vars), true);
  const json stored = Stored(id);
  EXPECT_EQ(stored["initialResponseDue"], "2026-12-03");
  EXPECT_EQ(stored["appealWindowEnds"], "2027-01-01");  // 30 calendar days from the denial
}

TEST_F(ServerClockTest, SharedVectorsThroughTheOperations) {
  // Every vector with an arrival on the default calendar, taken in through submitRequest with
  // its events and no clock of the client's: the stored state has the vector's values.
  std::ifstream in(std::string(TAVRIMO_TESTDATA_DIR) + "/clock/cases.json");
  const json vectors = json::parse(in);
  int ran = 0;
  for (const auto& c : vectors["cases"]) {
    if (!c.contains("arrival") || c.contains("calendar") || c.contains("calendarRules")) continue;
    const auto day = clock::ParseDate(c["arrival"]["date"].get<std::string>());
    // Turns the vector's local day and minutes into the instant the operation expects. The server
    // has to convert it back, so its reading of the zone is tested along with the engine.
    auto instant =
        clock::LocalToInstant(*day, c["arrival"]["minutes"].get<int>(), "America/New_York");
    ASSERT_TRUE(instant.ok());
    const std::string id = Submit({{"a", *instant}, {"ev", c["events"].dump()}});
    const json state = json::parse(Stored(id)["clockStateJson"].get<std::string>());
    for (const auto& [field, expected] : c["expect"].items()) {
      // A null in the vector means the field must be missing from the state altogether. For the
      // other fields, value() yields null when one is missing, so the comparison fails with the
      // case's name instead of throwing.
      if (expected.is_null()) {
        EXPECT_FALSE(state.contains(field)) << c["name"] << ": " << field;
      } else {
        EXPECT_EQ(state.value(field, json(nullptr)), expected) << c["name"] << ": " << field;
      }
    }
    ++ran;
  }
  // Without this, a vector file in which no case passes the filter would let the test succeed
  // without having checked anything.
  EXPECT_GT(ran, 10);
}

TEST_F(ServerClockTest, ReadsTheAgencysZoneAndCalendar) {
  // 23:30 UTC is 15:30 in Los Angeles (in hours) but 18:30 in New York (after hours), and the
  // agency is closed on the Friday after Thanksgiving.
  SetTenant({{"timezone", "America/Los_Angeles"}, {"closureDays", json::array({"2026-11-27"})}});
  const std::string id = Submit({{"a", "2026-11-25T23:30:00Z"}});
  json stored = Stored(id);
  EXPECT_EQ(stored["deemedReceiptDate"], "2026-11-25");
  // One business day later than with the default calendar: the 26th is a holiday and the 27th is
  // closed, so the count runs 30 November, then 1, 2, 3 and 4 December.
  EXPECT_EQ(stored["initialResponseDue"], "2026-12-04");
  // An honest desk in that agency sends the same values.
  auto accepted = Run(
      alice_, kSubmit,
      {{"n", "Lee"}, {"a", "2026-11-25T23:30:00Z"}, {"dr", "2026-11-25"}, {"ir", "2026-12-04"}});
  // These dates would be refused under New York time and the default calendar, so acceptance shows
  // that the check uses the agency's settings too.
  EXPECT_FALSE(accepted.contains("errors")) << accepted.dump();
  // A stored zone the database does not know falls back to New York, as the interface does.
  SetTenant({{"timezone", "Not/AZone"}, {"closureDays", json::array()}});
  stored = Stored(Submit({{"a", "2026-11-25T23:30:00Z"}}));
  // In New York the same instant is 18:30, after hours, so receipt moves to the next business day.
  // The 26th is a holiday and the closure list was emptied, which makes the 27th count again.
  EXPECT_EQ(stored["deemedReceiptDate"], "2026-11-27");
}

TEST_F(ServerClockTest, IntakeIsOneTransaction) {
  // Put first in several of the broken lists, so that a good entry has been seen before the bad
  // one and must leave nothing behind.
  const json valid_file = {{"name", "letter.eml"},
                           {"size", 120},
                           {"contentType", "message/rfc822"},
                           {"channel", "email"}};
  struct Case {
    const char* name;
    json vars;
    const char* error;
  };
  // The cases fail for different reasons: a bad file entry, a wrong due date, malformed events and
  // an unknown requester. The error column holds only a part of the expected message.
  const std::vector<Case> failing = {
      {"a file with a negative size",
       {{"f", json::array({valid_file, {{"name", "b.pdf"}, {"size", -1}}}).dump()}},
       "size"},
      {"a file without a name",
       {{"f", json::array({valid_file, {{"size", 1}}}).dump()}},
       "file name"},
      {"a file entry that is not a file",
       {{"f", json::array({valid_file, "b.pdf"}).dump()}},
       "not a file"},
      {"a file with a bad digest",
       {{"f", json::array({{{"name", "b.pdf"}, {"size", 1}, {"contentHash", "xyz"}}}).dump()}},
       "contentHash"},
      {"files that are not a list", {{"f", valid_file.dump()}}, "JSON list"},
      {"a forged due date",
       {{"ir", "2030-01-01"}, {"f", json::array({valid_file}).dump()}},
       kMismatch},
      {"events that are not a list", {{"ev", "{}"}}, "JSON list"},
      {"a requester of no profile", {{"rid", "no-such-requester"}}, "not found"},
  };
  for (const auto& c : failing) {
    // Name, address and arrival are valid in each case, so a requester profile would be made if
    // the rest were accepted. The zero counts below therefore show that no part of the intake was
    // kept.
    json vars = c.vars;
    vars["n"] = "Jordan Lee";
    vars["e"] = "Jordan.Lee@example.org";
    vars["a"] = kArrival;
    auto answer = Run(alice_, kSubmit, vars);
    EXPECT_NE(FirstError(answer).find(c.error), std::string::npos)
        << c.name << " → " << answer.dump();
    EXPECT_EQ(Count("listRequests"), 0U) << c.name;
    EXPECT_EQ(Count("listRequesters"), 0U) << c.name;
    EXPECT_EQ(Count("listFileNodes"), 0U) << c.name;
    // Events are counted too, since a history entry for a request that was refused would be wrong
    // in the record.
    EXPECT_EQ(Count("listEvents"), 0U) << c.name;
  }

  // The whole intake in one call: request, new requester profile, clock and file.
  const std::string first = Submit({{"n", " Jordan Lee "},
                                    {"e", "Jordan.Lee@example.org"},
                                    {"a", kArrival},
                                    {"f", json::array({valid_file}).dump()}});
  auto request =
      Ok(alice_, "query ($id: ID!) { getRequest(id: $id) { requesterId initialResponseDue } }",
         "getRequest", {{"id", first}});
  EXPECT_EQ(request["initialResponseDue"], "2026-12-03");
  auto profile = Ok(
      alice_,
      "query ($id: ID!) { getRequester(id: $id) { email displayName requestCount lastRequestAt } }",
      "getRequester", {{"id", request["requesterId"]}});
  // The name is stored trimmed and the address in lower case. The address is what finds the
  // profile again, so it needs one spelling.
  EXPECT_EQ(profile, json({{"email", "jordan.lee@example.org"},
                           {"displayName", "Jordan Lee"},
                           {"requestCount", 1},
                           {"lastRequestAt", kArrival}}));
  auto files = Ok(alice_,
                  "query ($r: ID!) { listFileNodes(filter: {requestId: {eq: $r}}) { items { name "
                  "size channel state workOrderId } } }",
                  "listFileNodes", {{"r", first}});
  // A file taken in this way starts in internal review and belongs to no work order yet.
  EXPECT_EQ(files["items"], json::array({{{"name", "letter.eml"},
                                          {"size", 120},
                                          {"channel", "email"},
                                          {"state", "internal_pending_review"},
                                          {"workOrderId", nullptr}}}));

  // The same requester again, with an earlier arrival: one more request, the later instant kept.
  const std::string second = Submit(
      {{"n", "J. Lee"}, {"e", "  jordan.lee@EXAMPLE.org"}, {"a", "2026-11-20T15:00:00.000Z"}});
  auto again = Ok(alice_, "query ($id: ID!) { getRequest(id: $id) { requesterId } }", "getRequest",
                  {{"id", second}});
  // The second address differs in spaces and capitals only; after the same clean-up it finds the
  // first profile.
  EXPECT_EQ(again["requesterId"], request["requesterId"]);
  profile =
      Ok(alice_,
         "query ($id: ID!) { getRequester(id: $id) { displayName requestCount lastRequestAt } }",
         "getRequester", {{"id", request["requesterId"]}});
  // The profile keeps its first display name, although the second request said J. Lee. The count
  // goes from 1 to 2, and lastRequestAt stays on 25 November because the second arrival, on the
  // 20th, is earlier.
  EXPECT_EQ(
      profile,
      json({{"displayName", "Jordan Lee"}, {"requestCount", 2}, {"lastRequestAt", kArrival}}));
  EXPECT_EQ(Count("listRequesters"), 1U);

  // Without an e-mail no profile is touched.
  auto anonymous = Ok(alice_, kSubmit, "submitRequest", {{"n", "Walk-in"}, {"a", kArrival}});
  EXPECT_TRUE(anonymous["requesterId"].is_null());
  EXPECT_EQ(Count("listRequesters"), 1U);

  // A requester id sent as null (an imported request) links nothing, e-mail or not, and leaves
  // the existing profile's count alone.
  auto imported =
      Ok(alice_, kSubmit, "submitRequest",
         {{"n", "Jordan Lee"}, {"e", "jordan.lee@example.org"}, {"rid", nullptr}, {"a", kArrival}});
  // A requester id that is left out lets the address find or create a profile; one sent as null
  // switches that off, even though the address here is known.
  EXPECT_TRUE(imported["requesterId"].is_null());
  EXPECT_EQ(Count("listRequesters"), 1U);
  profile = Ok(alice_, "query ($id: ID!) { getRequester(id: $id) { requestCount } }",
               "getRequester", {{"id", request["requesterId"]}});
  EXPECT_EQ(profile["requestCount"], 2);
}

TEST_F(ServerClockTest, ConfirmingADraftTakesTheSamePath) {
  // The draft is written directly to the store, so the test starts from an open suggestion without
  // running whatever produces one.
  auto draft = store_->With([&](store::ModelStore& models) {
    return models.Create(
        *models.schema().FindModel("Suggestion"), "tenant-a",
        {{"kind", "intake-draft"}, {"state", "open"}, {"targetKind", "intake-artifact"}});
  });
  ASSERT_TRUE(draft.ok());
  const std::string confirm =
      "mutation ($d: ID!, $a: AWSDateTime, $ir: AWSDate, $f: AWSJSON) { "
      "confirmIntakeDraft(draftId: $d, "
      "requesterName: \"Jane\", requesterEmail: \"jane@example.org\", arrivalAt: $a, "
      "initialResponseDue: $ir, "
      "filesJson: $f) { id requesterId initialResponseDue } }";
  const json vars = {{"d", (*draft)["id"]},
                     {"a", kArrival},
                     {"f", json::array({{{"name", "a.eml"}, {"size", 3}}}).dump()}};
  // Only the due date is wrong. The refusal has to undo the whole confirmation: the draft is still
  // open and no requester profile for Jane exists.
  auto forged = Run(alice_, confirm, With(vars, {{"ir", "2027-01-01"}}));
  EXPECT_NE(FirstError(forged).find(kMismatch), std::string::npos) << forged.dump();
  EXPECT_EQ(Ok(alice_, "query ($id: ID!) { getSuggestion(id: $id) { state } }", "getSuggestion",
               {{"id", (*draft)["id"]}})["state"],
            "open");
  EXPECT_EQ(Count("listRequesters"), 0U);
  // The same draft is used again with the right date, which works only because the refused attempt
  // left it open.
  auto confirmed = Ok(alice_, confirm, "confirmIntakeDraft", With(vars, {{"ir", "2026-12-03"}}));
  EXPECT_EQ(confirmed["initialResponseDue"], "2026-12-03");
  EXPECT_TRUE(confirmed["requesterId"].is_string());
  EXPECT_EQ(Count("listFileNodes"), 1U);
}

TEST_F(ServerClockTest, StatusChangesWithAClockWriteFollowTheStatusRules) {
  // Each case runs through moveRequestStatus and through recordClockEvent with a status: both
  // must give the same answer, and a refusal leaves the request as it was.
  struct Case {
    const char* role;
    const char* from;
    const char* to;
    const char* error;  // empty when allowed
  };
  // The rows cover allowed moves, refusals by role, illegal transitions and an unknown status. The
  // intake clerk may move a request to assembling but not to withdrawn or routed, so the role is
  // judged against the target. An illegal transition is tried as rao, so that no role refusal can
  // answer first.
  const std::vector<Case> cases = {
      {"rao", "intake", "withdrawn", ""},
      {"tenant-admin", "intake", "routed", ""},
      {"intake-clerk", "intake", "withdrawn", "Not Authorized to move a request to withdrawn"},
      {"intake-clerk", "intake", "routed", "Not Authorized to move a request to routed"},
      {"dept-responder", "intake", "deflected", "Not Authorized to move a request to deflected"},
      {"reviewer", "assembling", "responded", "Not Authorized to move a request to responded"},
      {"appeals-officer", "responded", "closed", "Not Authorized to move a request to closed"},
      {"intake-clerk", "routed", "assembling", ""},
      {"rao", "intake", "closed", "illegal request transition intake → closed"},
      {"rao", "responded", "withdrawn", "illegal request transition responded → withdrawn"},
      {"rao", "intake", "reopened", "unknown request status: reopened"},
  };
  // Places the request in its starting status directly in the store, past the transition rules, so
  // a case can begin at assembling or responded without the steps that lead there.
  const auto request_in = [&](const char* status) {
    const std::string id = Submit({{"a", kArrival}});
    auto placed = store_->With([&](store::ModelStore& models) {
      return models.Update(*models.schema().FindModel("Request"), "tenant-a",
                           {{"id", id}, {"status", status}});
    });
    EXPECT_TRUE(placed.ok());
    return id;
  };
  // The same event serves all the cases, whatever their target. It makes the clock part of the
  // write honest, so only the status can cause a refusal.
  const json events = {{{"type", "withdrawal"}, {"date", "2026-11-30"}}};
  for (const auto& c : cases) {
    const auto caller = Member(c.role);
    // Two requests are needed, one for each path, because an allowed move changes the status of
    // the first.
    const std::string moved = request_in(c.from);
    auto move = Run(caller,
                    "mutation ($r: ID!, $e: String!, $t: String!) { moveRequestStatus(requestId: "
                    "$r, expectedStatus: $e, to: $t) }",
                    {{"r", moved}, {"e", c.from}, {"t", c.to}});
    const std::string recorded = request_in(c.from);
    const json before = Stored(recorded);
    json vars = HonestWrite(recorded, 0, events, DeskState("2026-11-25", 990, events));
    // The status goes into an otherwise honest write, so the clock check passes and the status
    // rule decides.
    vars["st"] = c.to;
    auto record = Run(caller, kRecord, vars);
    // The permission table may refuse the move before the status rule is asked; a role refusal
    // is then worded by the table.
    const std::string move_error = FirstError(move);
    const bool refused_by_role = std::string_view(c.error).starts_with("Not Authorized to ") &&
                                 move_error.starts_with("Not Authorized to ");
    // The wording is let off only when both the expected and the actual error are role refusals.
    // Illegal transitions, unknown statuses and allowed moves, whose expected error is empty, must
    // match exactly.
    if (!refused_by_role) {
      EXPECT_EQ(move_error, c.error) << c.role << " " << c.from << " → " << c.to;
    }
    // The clock write gets no such leeway: its message must equal the table's in each case.
    EXPECT_EQ(FirstError(record), c.error) << c.role << " " << c.from << " → " << c.to;
    const json after = Stored(recorded);
    if (*c.error != '\0') {
      // The whole clock is compared, so a refused status must also hold back the event that came
      // with it.
      EXPECT_EQ(after, before) << c.role << " " << c.to;
    } else {
      EXPECT_EQ(after["status"], c.to);
      // The new status and the recorded event arrive together, and the version goes from 0 to 1.
      EXPECT_EQ(after["clockVersion"], 1);
    }
  }
  // Recording an event without a status, or with the status it already has, moves nothing.
  const auto clerk = Member("intake-clerk");
  // This clerk was refused a move to routed in the cases above. Naming that status on a request
  // that already has it is no move, so the role rule does not stop the write.
  const std::string id = request_in("routed");
  json vars = HonestWrite(id, 0, events, DeskState("2026-11-25", 990, events));
  vars["st"] = "routed";
  EXPECT_EQ(Ok(clerk, kRecord, "recordClockEvent", vars), true);
  EXPECT_EQ(Stored(id)["status"], "routed");
}

}  // namespace
}  // namespace tavrimo::testing
