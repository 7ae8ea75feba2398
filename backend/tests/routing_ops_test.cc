// Sending requests to departments and the departments' work: manual and automatic routing with
// undo, the work-order status machine with its stale-move check, department scope, sibling
// reads, review tags and outside evidence links.

#include <gtest/gtest.h>

#include <algorithm>

#include "data_fixture.h"
#include "ops/routing/route_scoring.h"
#include "search/search_index.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Wednesday 2026-11-25 in New York: first reply due Thursday 2026-12-03, so a department's
// internal target is three business days earlier, Monday 2026-11-30.
constexpr const char* kArrival = "2026-11-25T21:30:00.000Z";
// The arrival, 21:30 UTC, is 16:30 in New York in late November, so it falls on the same calendar
// day in both zones and the date does not depend on which one is used.
constexpr const char* kLegalDue = "2026-12-03";
// Counted back from Thursday 3 December: Wednesday the 2nd, Tuesday the 1st, Monday 30 November.
// No weekend or holiday lies in between, so three business days are also three calendar days here.
constexpr const char* kInternalDue = "2026-11-30";

// Only the request, department and sequence are required. The due date, instructions and return
// spec may be left out, and the tests use that to see what the server fills in by itself.
constexpr const char* kRoute =
    "mutation ($r: ID!, $d: ID!, $s: Int!, $due: AWSDate, $i: String, $spec: AWSJSON) "
    "{ routeRequest(requestId: $r, deptId: $d, sequence: $s, internalDue: $due, "
    "returnSpecInstructions: $i, returnSpecJson: $spec) }";
constexpr const char* kAuto = "mutation ($r: ID!) { autoRouteRequest(requestId: $r) }";
constexpr const char* kUndo =
    "mutation ($r: ID!, $e: ID!) { undoAutoRoute(requestId: $r, routedByEventId: $e) }";
// expectedStatus carries the status the caller believes the order has. The server compares it with
// the stored one, which is how a move based on an old view is refused. The remaining variables
// matter only for certain target statuses or for force.
constexpr const char* kTransition =
    "mutation ($w: ID!, $x: String!, $t: String!, $n: Boolean, $ws: String, $rp: String, "
    "$b: String, $f: Boolean) { transitionWorkOrder(workOrderId: $w, expectedStatus: $x, to: $t, "
    "noResponsiveRecords: $n, whereSearchedAttestation: $ws, recordsProvidedAttestation: $rp, "
    "bounceReason: $b, force: $f) }";
// The three flags are nullable, so a caller can send one and leave the others out. An omitted flag
// is not the same as false: it leaves the stored value as it was.
constexpr const char* kFlags =
    "mutation ($f: ID!, $p: Boolean, $l: Boolean, $e: Boolean) { setFileNodeFlags(fileId: $f, "
    "piiReview: $p, legalReview: $l, containsExempt: $e) }";
constexpr const char* kLink =
    "mutation ($r: ID!, $p: String!, $u: String!, $l: String!, $c: String, $e: String) "
    "{ linkExternalEvidence(requestId: $r, provider: $p, deepLink: $u, label: $l, caseId: $c, "
    "evidenceId: $e) }";
// The query has no filter, so it returns the orders of all requests the caller can see. Tests with
// more than one request or department must pick theirs out by requestId, deptId or id.
constexpr const char* kOrders =
    "{ listWorkOrders { items { id requestId deptId sequence status internalDue "
    "returnSpecInstructions returnSpecJson bounceReason noResponsiveRecords "
    "whereSearchedAttestation recordsProvidedAttestation } } }";

// Gives each test three departments of tenant-a and two responders, each scoped to one department.
// Tests usually chain the helpers: Request stores a request, Route turns it into a work order,
// Move walks that order through its statuses, and AddFile hangs files on it. Helpers built on Ok
// expect success, while Move hands back the raw answer so that refusals can be examined.
class RoutingOpsTest : public DataFixture {
 protected:
  // The base SetUp has to come first, since Department already sends mutations as alice_. The
  // responders come last because their scopes hold the ids those mutations return.
  void SetUp() override {
    DataFixture::SetUp();
    // The keywords are test data for automatic routing: "body camera" is meant to match strongly
    // and "pothole" weakly. Changing them can move a confidence across the 0.85 gate and break
    // tests further down.
    police_ = Department("Police Department", "police",
                         {{"Body-worn camera video", {"body camera", "body-camera video"}},
                          {"Incident reports", {"incident", "arrest"}}});
    works_ = Department("Public Works", "public-works",
                        {{"Road maintenance logs", {"pothole", "paving"}}});
    clerk_ = Department("Town Clerk", "clerk", {{"Meeting minutes", {"minutes", "agenda"}}});
    responder_.tenant_id = "tenant-a";
    responder_.user_id = "pat";
    responder_.roles = {"dept-responder"};
    responder_.dept_scope = {police_};
    // Copying first keeps tenant and role identical, so when one responder is refused where the
    // other is accepted, the department scope is what made the difference.
    other_responder_ = responder_;
    other_responder_.user_id = "wes";
    other_responder_.dept_scope = {works_};
  }

  // Creates the department, then one record per series that points back to it through deptId. The
  // id must therefore exist before the loop starts, and it is also what the tests pass on to
  // Route.
  std::string Department(
      const std::string& name, const std::string& slug,
      const std::vector<std::pair<std::string, std::vector<std::string>>>& series) {
    const std::string id = Ok(alice_,
                              "mutation ($n: String!, $s: String) { createDepartment(input: "
                              "{tenantId: \"tenant-a\", name: $n, slug: $s}) "
                              "{ id } }",
                              "createDepartment", {{"n", name}, {"s", slug}})["id"];
    for (const auto& [series_name, keywords] : series) {
      Ok(alice_,
         "mutation ($d: ID!, $n: String!, $k: [String]) { createDeptRecord(input: {tenantId: "
         "\"tenant-a\", deptId: $d, "
         "name: $n, keywords: $k}) { id } }",
         "createDeptRecord", {{"d", id}, {"n", series_name}, {"k", keywords}});
    }
    return id;
  }

  // Every request gets the same fixed arrival time, which is what lets the tests compare due dates
  // with constants whatever day they run on.
  std::string Request(const std::string& text) {
    return Ok(alice_,
              "mutation ($t: String, $a: AWSDateTime) { submitRequest(requesterName: \"Dana\", "
              "sourceText: $t, arrivalAt: $a) { id initialResponseDue } }",
              "submitRequest", {{"t", text}, {"a", kArrival}})["id"];
  }

  // The merge is shallow: a key in extra replaces the whole top-level value. {"routeThreshold":
  // 0.5} keeps enabled and kinds as they are, but passing "kinds" would drop the routing entry
  // unless it was repeated. The result is sent as a string because aiConfigJson is an AWSJSON
  // field.
  void EnableAutoRouting(const json& extra = json::object()) {
    json config = {{"v", 1}, {"enabled", true}, {"kinds", {{"routing", true}}}};
    config.update(extra);
    Ok(alice_,
       "mutation ($c: AWSJSON) { updateTenant(input: {id: \"tenant-a\", aiConfigJson: $c}) { id } "
       "}",
       "updateTenant", {{"c", config.dump()}});
  }

  json Orders(const ops::CallContext& caller) {
    return Ok(caller, kOrders, "listWorkOrders")["items"];
  }

  // routeRequest does not return the new order's id here, so the order is looked up afterwards.
  // Matching on "routed" matters when a department is routed twice: an earlier bounced order for
  // the same pair is still listed and must not be picked. A department can have just one open
  // order per request, so the first match is the right one.
  std::string Route(const std::string& request, const std::string& dept) {
    Ok(alice_, kRoute, "routeRequest", {{"r", request}, {"d", dept}, {"s", 1}});
    for (const auto& order : Orders(alice_))
      if (order["requestId"] == request && order["deptId"] == dept && order["status"] == "routed")
        return order["id"];
    // ADD_FAILURE is used because FAIL and the ASSERT macros return without a value, which does
    // not compile in a function that returns a string. The test carries on with an empty id after
    // this.
    ADD_FAILURE() << "work order not created";
    return "";
  }

  // The answer is returned unchecked, so callers look for "errors" themselves. extra is taken by
  // value, and the keys w, x and t are written into that copy without touching the caller's table.
  json Move(const ops::CallContext& caller, const std::string& order, const std::string& from,
            const std::string& to, json extra = json::object()) {
    // Cases that pass {} give a null JSON value here, not an empty object. Assigning by key turns
    // null into an object, so both forms work.
    extra["w"] = order;
    extra["x"] = from;
    extra["t"] = to;
    return Run(caller, kTransition, extra);
  }

  // Creates the file's record and sends no content. A new file starts in internal_pending_review,
  // which is why later transitions name that as the expected state.
  std::string AddFile(const ops::CallContext& caller, const std::string& request,
                      const std::string& order, const std::string& name) {
    return Ok(caller,
              "mutation ($r: ID!, $w: ID, $n: String!) { createFileNode(requestId: $r, "
              "workOrderId: $w, name: $n, size: 3) { id } }",
              "createFileNode", {{"r", request}, {"w", order}, {"n", name}})["id"];
  }

  // Reads the stored request back as alice_, so checks on status and deadline see what was saved
  // and not what a mutation claimed.
  json RequestRecord(const std::string& id) {
    return Ok(alice_, "query ($id: ID!) { getRequest(id: $id) { status initialResponseDue } }",
              "getRequest", {{"id", id}});
  }

  std::string police_, works_, clerk_;
  ops::CallContext responder_, other_responder_;
};

TEST_F(RoutingOpsTest, RoutingCreatesOrdersDueBeforeTheUnmovedLegalDeadline) {
  const std::string request = Request("All pothole complaints on Elm Street");
  // Pins the deadline before any routing happens. Without this, the same comparison at the end
  // could not show that routing left the date alone.
  ASSERT_EQ(RequestRecord(request)["initialResponseDue"], kLegalDue);
  Ok(alice_, kRoute, "routeRequest",
     {{"r", request},
      {"d", works_},
      {"s", 1},
      {"due", kInternalDue},
      {"i", "  Logs only  "},
      {"spec", json{{"recordTypes", {"logs"}}}.dump()}});
  // No due date is sent this time, yet the loop below expects the same internalDue on both orders,
  // so the server must work out the date itself.
  Ok(alice_, kRoute, "routeRequest", {{"r", request}, {"d", police_}, {"s", 1}});

  auto orders = Orders(alice_);
  ASSERT_EQ(orders.size(), 2u);
  for (const auto& order : orders) {
    EXPECT_EQ(order["status"], "routed");
    EXPECT_EQ(order["internalDue"], kInternalDue);
    EXPECT_EQ(order["sequence"], 1);
  }
  // Relies on the list returning orders in creation order, so index 0 is the Public Works one. Its
  // instructions were sent with two spaces on either side and are stored trimmed.
  EXPECT_EQ(orders[0]["returnSpecInstructions"], "Logs only");
  EXPECT_EQ(json::parse(orders[0]["returnSpecJson"].get<std::string>())["recordTypes"][0], "logs");
  EXPECT_EQ(RequestRecord(request)["initialResponseDue"], kLegalDue);  // never moved

  // The desks hear that a work order was routed to them.
  auto events = Ok(alice_,
                   "{ listEvents(filter: {type: {eq: \"workorder.transitioned\"}}) { items { "
                   "workOrderId payloadJson } } }",
                   "listEvents")["items"];
  // One event per routed order. The first routing to a department is thus recorded as a transition
  // to "routed", in the same event type as later moves.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(json::parse(events[0]["payloadJson"].get<std::string>())["toState"], "routed");
}

TEST_F(RoutingOpsTest, RoutingRefusalsTable) {
  const std::string request = Request("Paving records");
  // Leaves Public Works with an open order, which the second case then collides with.
  Route(request, works_);
  const std::string closed = SubmitRequest(alice_, "Closed Carl");  // stored as intake
  // A withdrawn request is needed for the closed-request case. The move names "intake" as the
  // expected status, so it works only while SubmitRequest stores requests in that status.
  Ok(alice_,
     "mutation ($r: ID!) { moveRequestStatus(requestId: $r, expectedStatus: \"intake\", to: "
     "\"withdrawn\") }",
     "moveRequestStatus", {{"r", closed}});
  struct Case {
    const char* what;
    ops::CallContext caller;
    json vars;
    const char* message;
  };
  // Each row breaks one rule. In the first, the date sent is the legal deadline, 3 December, while
  // the server's own figure is 30 November. The row for the other agency expects "not found" and
  // not a refusal of rights, so the answer does not confirm that the records exist.
  const std::vector<Case> cases = {
      {"client's own due date",
       alice_,
       {{"r", request}, {"d", police_}, {"s", 1}, {"due", kLegalDue}},
       "does not match the due date computed by the server"},
      {"second open order for a department",
       alice_,
       {{"r", request}, {"d", works_}, {"s", 1}},
       "already has an open work order"},
      {"department of another agency",
       bob_,
       {{"r", request}, {"d", works_}, {"s", 1}},
       "not found"},
      {"responder may not route",
       responder_,
       {{"r", request}, {"d", police_}, {"s", 1}},
       "Not Authorized"},
      {"withdrawn request",
       alice_,
       {{"r", closed}, {"d", police_}, {"s", 1}},
       "cannot be sent to departments"},
      {"spec that is not an object",
       alice_,
       {{"r", request}, {"d", clerk_}, {"s", 1}, {"spec", "[1,2]"}},
       "must be a JSON object"},
      {"zero sequence", alice_, {{"r", request}, {"d", clerk_}, {"s", 0}}, "at least 1"},
  };
  for (const auto& c : cases) {
    const auto answer = Run(c.caller, kRoute, c.vars);
    EXPECT_NE(FirstError(answer).find(c.message), std::string::npos)
        << c.what << ": " << answer.dump();
  }
  // Only the order created before the loop is left, which shows that none of the refused calls
  // stored an order before failing.
  EXPECT_EQ(Orders(alice_).size(), 1u);
}

// Route always sends sequence 1, so the stored 2 has to come from the server, which counts the
// department's earlier order for this request. The bounce is needed first, because an open order
// would make the second routing fail.
TEST_F(RoutingOpsTest, RerouteAfterBounceGetsTheNextChaseNumber) {
  const std::string request = Request("Paving records");
  const std::string first = Route(request, works_);
  ASSERT_FALSE(
      Move(other_responder_, first, "routed", "bounced", {{"b", "Not ours"}}).contains("errors"));
  const std::string second = Route(request, works_);
  for (const auto& order : Orders(alice_)) {
    if (order["id"] == second) {
      EXPECT_EQ(order["sequence"], 2);
    }
  }
}

TEST_F(RoutingOpsTest, DepartmentPathThroughTheMachine) {
  const std::string request = Request("Body camera footage");
  const std::string order = Route(request, police_);
  ASSERT_FALSE(Move(responder_, order, "routed", "acknowledged").contains("errors"));
  // The hyphenated spelling is accepted as a target, but the status is stored as "in_progress":
  // the later moves that succeed name the underscore form as the expected status.
  ASSERT_FALSE(Move(responder_, order, "acknowledged", "in-progress").contains("errors"));
  AddFile(responder_, request, order, "bodycam.mp4");
  // Stale move: the responder still thinks the order is acknowledged.
  EXPECT_NE(
      FirstError(Move(responder_, order, "acknowledged", "in_progress")).find("version conflict"),
      std::string::npos);
  // An attached file is not enough to return an order. The responder must also state that records
  // were provided, and the same move passes below once "rp" is filled in.
  EXPECT_NE(FirstError(Move(responder_, order, "in_progress", "returned")).find("confirm"),
            std::string::npos);
  ASSERT_FALSE(
      Move(responder_, order, "in_progress", "returned", {{"rp", " All footage attached. "}})
          .contains("errors"));
  auto stored = Orders(alice_)[0];
  EXPECT_EQ(stored["status"], "returned");
  EXPECT_EQ(stored["recordsProvidedAttestation"], "All footage attached.");
  // Left out of the move, this flag is stored as false and not null, so a return with records can
  // be told from a certified empty search.
  EXPECT_EQ(stored["noResponsiveRecords"], false);
  // Terminal: nothing moves a returned order, not even force.
  EXPECT_NE(
      FirstError(Move(alice_, order, "returned", "in_progress", {{"f", true}})).find("terminal"),
      std::string::npos);
  auto moves = Ok(alice_,
                  "{ listEvents(filter: {type: {eq: \"workorder.transitioned\"}}) { items { "
                  "payloadJson } } }",
                  "listEvents")["items"];
  // The three refused moves (stale, unconfirmed and forced) add no event, so the log holds just
  // the routing and the three moves that took effect.
  EXPECT_EQ(moves.size(), 4u);  // routed, acknowledged, in_progress, returned
}

// Every row gets a new order for the same department, brought to the row's starting status by the
// officer. Only the last move is under test, made by the row's caller.
TEST_F(RoutingOpsTest, WorkOrderMoveRulesTable) {
  const std::string request = Request("Records");
  struct Case {
    const char* what;
    std::string from;  // the order is moved here first by the officer
    // Null stands for the supervisor, who is built after the table. The pointers refer to fixture
    // members, which outlive the loop.
    const ops::CallContext* caller;
    std::string to;
    json extra;
    const char* message;  // empty: must succeed
  };
  const std::vector<Case> cases = {
      {"responder of another department",
       "routed",
       &other_responder_,
       "acknowledged",
       {},
       "outside your scope"},
      {"responder cannot recall", "routed", &responder_, "recalled", {}, "Not Authorized"},
      {"responder cannot force",
       "routed",
       &responder_,
       "acknowledged",
       {{"f", true}},
       "Not Authorized"},
      {"read-only supervisor", "routed", nullptr, "acknowledged", {}, "Not Authorized"},
      {"bounce needs a reason", "routed", &responder_, "bounced", {{"b", "   "}}, "why this isn't"},
      {"no records needs where searched",
       "in_progress",
       &responder_,
       "returned",
       {{"n", true}},
       "where you searched"},
      {"unknown status", "routed", &responder_, "done", {}, "unknown workOrder status: done"},
      {"no-op", "routed", &responder_, "routed", {}, "no-op transition"},
      {"officer recalls", "acknowledged", &alice_, "recalled", {}, ""},
      {"no records certified",
       "in_progress",
       &responder_,
       "returned",
       {{"n", true}, {"ws", "Evidence room, 2025"}},
       ""},
  };
  ops::CallContext supervisor = alice_;
  supervisor.roles = {"supervisor"};
  for (const auto& c : cases) {
    const std::string order = Route(request, police_);
    // An order reaches in_progress by way of acknowledged, so a row starting there needs both
    // steps. The officer makes them, so that a responder's rights play no part in the setup.
    if (c.from == "acknowledged" || c.from == "in_progress") {
      ASSERT_FALSE(Move(alice_, order, "routed", "acknowledged").contains("errors"));
    }
    if (c.from == "in_progress") {
      ASSERT_FALSE(Move(alice_, order, "acknowledged", "in_progress").contains("errors"));
    }
    const auto answer = Move(c.caller ? *c.caller : supervisor, order, c.from, c.to, c.extra);
    if (*c.message == '\0') {
      EXPECT_FALSE(answer.contains("errors")) << c.what << ": " << answer.dump();
    } else {
      EXPECT_NE(FirstError(answer).find(c.message), std::string::npos)
          << c.what << ": " << answer.dump();
    }
    // Close the order so the next case can route the department again.
    for (const auto& o : Orders(alice_)) {
      // Orders that a case already returned or recalled are closed and skipped. Others are
      // recalled from whatever status they are in now: after the "where you searched" refusal, for
      // example, the order is still in_progress, and passing the stored status keeps the
      // stale-move check satisfied.
      if (o["id"] == order && o["status"] != "returned" && o["status"] != "recalled") {
        Move(alice_, order, o["status"], "recalled");
      }
    }
  }
}

TEST_F(RoutingOpsTest, BounceOnlyWhileNothingIsAttached) {
  const std::string request = Request("Records");
  const std::string order = Route(request, police_);
  ASSERT_FALSE(Move(responder_, order, "routed", "acknowledged").contains("errors"));
  const std::string file = AddFile(responder_, request, order, "a.pdf");
  EXPECT_NE(FirstError(Move(responder_, order, "acknowledged", "bounced", {{"b", "Not ours"}}))
                .find("already attached"),
            std::string::npos);
  // Discarding keeps the file record but stops it counting as attached, so the identical bounce
  // that was just refused now goes through.
  Ok(alice_,
     "mutation ($f: ID!) { transitionFileNode(fileId: $f, expectedState: "
     "\"internal_pending_review\", to: \"discarded\") }",
     "transitionFileNode", {{"f", file}});
  EXPECT_FALSE(
      Move(responder_, order, "acknowledged", "bounced", {{"b", "Not ours"}}).contains("errors"));
  EXPECT_EQ(Orders(alice_)[0]["bounceReason"], "Not ours");
}

// Three files separate the conditions: "failed" is the responder's own with no scan state,
// "stored" is their own but has been scanned, and "officers" was uploaded by someone else. Only
// the first can be discarded by the responder.
TEST_F(RoutingOpsTest, AnUploaderMayTakeBackOnlyTheirOwnUploadWhoseBytesNeverArrived) {
  const std::string request = Request("Records");
  const std::string order = Route(request, police_);
  ASSERT_FALSE(Move(responder_, order, "routed", "acknowledged").contains("errors"));
  const std::string failed = AddFile(responder_, request, order, "failed.pdf");
  const std::string stored = AddFile(responder_, request, order, "stored.pdf");
  const std::string officers = AddFile(alice_, request, order, "officer.pdf");
  // The scan result is written straight to the model store, since no upload or scan runs in this
  // test. A set scanState is what tells the operation that the bytes arrived.
  ASSERT_TRUE(store_
                  ->With([&](store::ModelStore& models) {
                    return models.Update(*models.schema().FindModel("FileNode"), "tenant-a",
                                         {{"id", stored}, {"scanState", "clean"}});
                  })
                  .ok());
  // The target state is spliced into the mutation text, and the caller is fixed to the responder,
  // so the checks below differ only in file and target.
  const auto move = [&](const std::string& file, const char* to) {
    return Run(responder_,
               std::string("mutation ($f: ID!) { transitionFileNode(fileId: $f, expectedState: "
                           "\"internal_pending_review\", to: \"") +
                   to + "\") }",
               {{"f", file}});
  };
  // Deciding stays with reviewers; so does removing a stored file or another person's upload.
  EXPECT_NE(FirstError(move(failed, "cleared")).find("only reviewers"), std::string::npos);
  // This file is the responder's own, so ownership alone does not allow the removal. The scan
  // state set above is what blocks it.
  EXPECT_NE(FirstError(move(stored, "discarded")).find("only reviewers"), std::string::npos);
  EXPECT_NE(FirstError(move(officers, "discarded")).find("only reviewers"), std::string::npos);
  EXPECT_FALSE(move(failed, "discarded").contains("errors"));
}

// The same reads are made before and after the agency's setting is switched on. The earlier
// results prove that both files were reachable, so their absence later comes from the setting.
TEST_F(RoutingOpsTest, SiblingDepartmentsFilesHiddenWhenTheAgencyRestrictsThem) {
  const std::string request = Request("Records");
  const std::string police_order = Route(request, police_);
  const std::string works_order = Route(request, works_);
  const std::string police_file = AddFile(alice_, request, police_order, "police.pdf");
  const std::string works_file = AddFile(alice_, request, works_order, "works.pdf");
  // Both files are indexed with the same text, so one search term matches both and any difference
  // in the results is due to who is asking. The first indexing error ends the loop and is passed
  // out.
  auto indexed = store_->With([&](store::ModelStore& models) -> Status {
    for (const auto& [id, name] : {std::pair{police_file, "police.pdf"}, {works_file, "works.pdf"}})
      if (auto s = search::IndexFileText(models.db(), "tenant-a", request, id, name,
                                         "the culvert report");
          !s)
        return s;
    return Status::Ok();
  });
  ASSERT_TRUE(indexed.ok());
  // The operation returns its result as JSON inside a string, so it is parsed a second time. Names
  // are sorted because the tests care which files are found and not how the hits are ranked.
  const auto found = [&](const ops::CallContext& who) {
    auto answer =
        Ok(who, "query ($r: ID!) { searchRequestFiles(requestId: $r, term: \"culvert\") }",
           "searchRequestFiles", {{"r", request}});
    const json parsed = json::parse(answer.get<std::string>());
    std::vector<std::string> names;
    for (const auto& hit : parsed["hits"]) names.push_back(hit["fileName"]);
    std::sort(names.begin(), names.end());
    return names;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(found(responder_), (Names{"police.pdf", "works.pdf"}));  // not restricted yet
  const char* kFiles = "{ listFileNodes { items { id name } } }";
  EXPECT_EQ(Ok(responder_, kFiles, "listFileNodes")["items"].size(), 2u);  // not restricted yet
  Ok(alice_,
     "mutation { updateTenant(input: {id: \"tenant-a\", siblingReadRestricted: true}) { id } }",
     "updateTenant");
  auto visible = Ok(responder_, kFiles, "listFileNodes")["items"];
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible[0]["name"], "police.pdf");
  // Reading a hidden file by id gives null with no error, the same as the list, which simply
  // leaves it out.
  EXPECT_TRUE(Ok(responder_, "query ($id: ID!) { getFileNode(id: $id) { id } }", "getFileNode",
                 {{"id", works_file}})
                  .is_null());
  EXPECT_EQ(Ok(alice_, kFiles, "listFileNodes")["items"].size(), 2u);  // officers see all
  // Search names and quotes files: the same rule keeps the other department's out.
  EXPECT_EQ(found(responder_), Names{"police.pdf"});
  // The officer still finds both after the switch, so the restriction is applied per caller and
  // the index entries are untouched.
  EXPECT_EQ(found(alice_), (Names{"police.pdf", "works.pdf"}));
  // Work orders stay visible, so a department sees what the others are doing.
  EXPECT_EQ(Orders(responder_).size(), 2u);
}

// Both files are added by the officer, so the responder's right to tag rests on the work order's
// department and not on who uploaded the file.
TEST_F(RoutingOpsTest, ReviewTagsByResponderOnlyOnOwnPendingFiles) {
  const std::string request = Request("Records");
  const std::string police_order = Route(request, police_);
  const std::string works_order = Route(request, works_);
  const std::string mine = AddFile(alice_, request, police_order, "mine.pdf");
  const std::string theirs = AddFile(alice_, request, works_order, "theirs.pdf");
  Ok(responder_, kFlags, "setFileNodeFlags", {{"f", mine}, {"p", true}});
  auto file = Ok(alice_, "query ($id: ID!) { getFileNode(id: $id) { piiReview legalReview } }",
                 "getFileNode", {{"id", mine}});
  EXPECT_EQ(file["piiReview"], true);
  // Only piiReview was sent, so legalReview stays null, meaning nobody has decided, and does not
  // become false.
  EXPECT_TRUE(file["legalReview"].is_null());
  EXPECT_NE(FirstError(Run(responder_, kFlags, {{"f", theirs}, {"l", true}})).find("outside"),
            std::string::npos);
  // A call that carries no flag at all is refused instead of passing as a change that does
  // nothing.
  EXPECT_NE(FirstError(Run(responder_, kFlags, {{"f", mine}})).find("no flag"), std::string::npos);
  EXPECT_NE(FirstError(Run(bob_, kFlags, {{"f", mine}, {"p", false}})).find("not found"),
            std::string::npos);
  // Clearing the file ends the pending state, and with it the responder's right to tag. Reviewers
  // are not bound by that limit, as the last call shows.
  Ok(alice_,
     "mutation ($f: ID!) { transitionFileNode(fileId: $f, expectedState: "
     "\"internal_pending_review\", to: \"cleared\") }",
     "transitionFileNode", {{"f", mine}});
  EXPECT_NE(FirstError(Run(responder_, kFlags, {{"f", mine}, {"p", false}})).find("reviewed"),
            std::string::npos);
  Ok(alice_, kFlags, "setFileNodeFlags", {{"f", mine}, {"e", true}});  // reviewers still may
}

// Tags go through setFileNodeFlags only: roles outside its row are refused there, and nobody
// reaches the same fields through the plain record update that wider roles may call.
TEST_F(RoutingOpsTest, ReviewTagsChangeOnlyThroughTheirOperationForTaggingRoles) {
  const std::string request = Request("Records");
  const std::string file = AddFile(alice_, request, Route(request, police_), "file.pdf");
  struct Case {
    std::vector<std::string> roles;
    bool may_tag;
  };
  // Order matters: the two tagging roles come first, so the flag is already true when the refused
  // roles try to set it to false. With the rows reversed, a false that slipped through would be
  // overwritten and go unnoticed.
  const std::vector<Case> cases = {{{"reviewer"}, true},      {{"rao"}, true},
                                   {{"intake-clerk"}, false}, {{"appeals-officer"}, false},
                                   {{"supervisor"}, false},   {{"auditor"}, false},
                                   {{"tenant-admin"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.roles[0]);
    ops::CallContext caller = alice_;
    caller.roles = c.roles;
    // may_tag doubles as the value sent: permitted callers write true, refused ones false. A
    // single read after the loop can then tell whether a refused write got through.
    const json answer = Run(caller, kFlags, {{"f", file}, {"l", c.may_tag}});
    EXPECT_EQ(FirstError(answer).empty(), c.may_tag) << answer.dump();
  }
  auto stored = Ok(alice_, "query ($id: ID!) { getFileNode(id: $id) { legalReview } }",
                   "getFileNode", {{"id", file}});
  EXPECT_EQ(stored["legalReview"], true);  // the refused callers' `false` never landed
  for (const char* flag : {"piiReview", "legalReview", "containsExempt"}) {
    SCOPED_TRACE(flag);
    ops::CallContext clerk = alice_;
    clerk.roles = {"intake-clerk"};
    // A field name cannot be a GraphQL variable, so the mutation text is built for each flag. It
    // sends false, which would visibly change legalReview if the update were let through.
    const std::string update = std::string("mutation ($f: ID!) { updateFileNode(input: {id: $f, ") +
                               flag + ": false}) { id } }";
    EXPECT_NE(FirstError(Run(clerk, update, {{"f", file}})).find("only through its own operation"),
              std::string::npos);
    // Any error will do for the responder, because the check is that the update fails and not
    // which rule stops it.
    EXPECT_NE(FirstError(Run(responder_, update, {{"f", file}})), "");
  }
  EXPECT_EQ(Ok(alice_, "query ($id: ID!) { getFileNode(id: $id) { legalReview } }", "getFileNode",
               {{"id", file}})["legalReview"],
            true);
}

TEST_F(RoutingOpsTest, ExternalEvidenceLinks) {
  const std::string request = Request("Body camera footage");
  const std::string order = Route(request, police_);
  // Holds every required variable except the link itself. Each case overlays its own changes
  // through with(), which works on a copy, so one case cannot affect the next.
  const json base = {{"r", request}, {"p", "axon"}, {"l", "Axon · evidence 42"}};
  auto with = [&](json changes) {
    json vars = base;
    vars.update(changes);
    return vars;
  };
  // Before the department starts work, a responder cannot link.
  EXPECT_NE(FirstError(
                Run(responder_, kLink, with({{"u", "https://town.evidence.com/axon/evidence/42"}})))
                .find("in progress"),
            std::string::npos);
  // Linking is refused until the order is in progress, so both moves must come before the table.
  // Otherwise each row would fail on the status and never reach the check it is meant for.
  Move(responder_, order, "routed", "acknowledged");
  Move(responder_, order, "acknowledged", "in_progress");
  struct Case {
    json vars;
    const char* message;
  };
  // The two host rows pin down how matching works. town.evidence.com passes as a subdomain,
  // evidence.com at the front of another domain does not, and notevidence.com fails although it
  // ends in the same letters, because there is no dot before them. A blank link or label counts as
  // missing.
  const std::vector<Case> refused = {
      {with({{"u", "http://town.evidence.com/evidence/42"}}), "https"},
      {with({{"u", "javascript:alert(1)"}}), "https"},
      {with({{"u", "https://user:pw@town.evidence.com/x"}}), "user name or password"},
      {with({{"u", "https://evidence.com.attacker.net/x"}}), "is not a axon host"},
      {with({{"u", "https://notevidence.com/x"}}), "is not a axon host"},
      {with({{"p", "dropbox"}, {"u", "https://x.test/a"}}), "unknown provider"},
      {with({{"p", "other"}, {"u", "https://share.example.org/"}}), "specific item"},
      {with({{"u", "   "}}), "deep link is required"},
      {with({{"u", "https://town.evidence.com/x"}, {"l", " "}}), "label is required"},
  };
  for (const auto& c : refused) {
    EXPECT_NE(FirstError(Run(responder_, kLink, c.vars)).find(c.message), std::string::npos)
        << c.vars.dump();
  }
  Ok(responder_, kLink, "linkExternalEvidence",
     with({{"u", "https://town.evidence.com/axon/evidence/42"}, {"e", "42"}}));
  // The same bare address was refused in the table as not pointing to a specific item. Here the
  // case id C-7 names the item, so the link is accepted.
  Ok(responder_, kLink, "linkExternalEvidence",
     with({{"p", "other"}, {"u", "https://share.example.org/"}, {"c", "C-7"}}));
  auto files = Ok(alice_,
                  "{ listFileNodes { items { name workOrderId channel state scanState "
                  "externalRefJson } } }",
                  "listFileNodes")["items"];
  // Exactly two records exist, so no refused link left a file behind. Index 0 is the axon link, as
  // the first one created.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0]["workOrderId"], order);
  EXPECT_EQ(files[0]["channel"], "external");
  EXPECT_EQ(files[0]["state"], "internal_pending_review");
  EXPECT_EQ(json::parse(files[0]["externalRefJson"].get<std::string>())["evidenceId"], "42");
}

TEST_F(RoutingOpsTest, AutomaticRoutingIsOffUnlessTheAgencyTurnsItOn) {
  const std::string request = Request("Body camera footage from the March 3 arrest");
  // autoRouteRequest answers with JSON packed in a string, hence the parse around Ok here and in
  // the tests below.
  auto answer =
      json::parse(Ok(alice_, kAuto, "autoRouteRequest", {{"r", request}}).get<std::string>());
  EXPECT_EQ(answer["skipped"], true);
  EXPECT_EQ(answer["reason"], "disabled");
  // The value is the string "yes" and not the boolean true. It does not count as turned on, so a
  // badly typed setting leaves routing off.
  EnableAutoRouting({{"enabled", "yes"}});
  answer = json::parse(Ok(alice_, kAuto, "autoRouteRequest", {{"r", request}}).get<std::string>());
  EXPECT_EQ(answer["skipped"], true);
  EXPECT_TRUE(Orders(alice_).empty());
}

// Follows one automatic routing from match to undo. The event id in the answer is the handle for
// undoing: it ties the undo to that run, so an unknown id is refused and a used one cannot be
// applied twice.
TEST_F(RoutingOpsTest, AutomaticRoutingSendsConfidentMatchesAndUndoRemovesThem) {
  EnableAutoRouting();
  const std::string request = Request("Please send the body camera footage of the traffic stop.");
  auto answer =
      json::parse(Ok(alice_, kAuto, "autoRouteRequest", {{"r", request}}).get<std::string>());
  EXPECT_EQ(answer["skipped"], false);
  EXPECT_EQ(answer["threshold"], 0.85);
  // Only the police records mention a body camera, so the other two departments must not be routed
  // on shared filler such as "please" or "send".
  ASSERT_EQ(answer["routed"].size(), 1u) << answer.dump();
  EXPECT_EQ(answer["routed"][0]["deptId"], police_);
  EXPECT_GE(answer["routed"][0]["confidence"].get<double>(), 0.85);
  auto orders = Orders(alice_);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0]["internalDue"], kInternalDue);
  // Routing also moves the request itself from intake to routed. The undo has to reverse both
  // effects, which is why orders and status are each checked again afterwards.
  EXPECT_EQ(RequestRecord(request)["status"], "routed");

  const std::string event = answer["routedByEventId"];
  EXPECT_NE(FirstError(Run(alice_, kUndo, {{"r", request}, {"e", "nope"}})).find("no automatic"),
            std::string::npos);
  EXPECT_NE(
      FirstError(Run(responder_, kUndo, {{"r", request}, {"e", event}})).find("Not Authorized"),
      std::string::npos);
  // Undo removes the orders altogether instead of recalling them, so the list is empty again and
  // the request returns to intake.
  Ok(alice_, kUndo, "undoAutoRoute", {{"r", request}, {"e", event}});
  EXPECT_TRUE(Orders(alice_).empty());
  EXPECT_EQ(RequestRecord(request)["status"], "intake");
  EXPECT_NE(FirstError(Run(alice_, kUndo, {{"r", request}, {"e", event}})).find("already undone"),
            std::string::npos);
}

TEST_F(RoutingOpsTest, UndoRefusedOnceADepartmentTookTheWorkUp) {
  EnableAutoRouting();
  const std::string request = Request("body camera footage");
  auto answer =
      json::parse(Ok(alice_, kAuto, "autoRouteRequest", {{"r", request}}).get<std::string>());
  ASSERT_EQ(answer["routed"].size(), 1u);
  // Acknowledging takes the order out of "routed". The undo expects to find it there, so it fails
  // with a version conflict and leaves the order in place.
  Move(responder_, answer["routed"][0]["workOrderId"], "routed", "acknowledged");
  EXPECT_NE(FirstError(Run(alice_, kUndo, {{"r", request}, {"e", answer["routedByEventId"]}}))
                .find("version conflict"),
            std::string::npos);
  EXPECT_EQ(Orders(alice_).size(), 1u);
}

// A match below the threshold creates no order. It is stored as an open suggestion for a person to
// decide on, and the request stays in intake.
TEST_F(RoutingOpsTest, WeakMatchesBecomeSuggestionsWithARationale) {
  EnableAutoRouting();
  const std::string request = Request("Anything about the pothole near my house");
  auto answer =
      json::parse(Ok(alice_, kAuto, "autoRouteRequest", {{"r", request}}).get<std::string>());
  EXPECT_TRUE(answer["routed"].empty()) << answer.dump();
  ASSERT_EQ(answer["belowGate"].size(), 1u) << answer.dump();
  auto suggestions = Ok(alice_,
                        "{ listSuggestions { items { id requestId kind state contentJson "
                        "provenanceJson } } }",
                        "listSuggestions")["items"];
  ASSERT_EQ(suggestions.size(), 1u);
  EXPECT_EQ(suggestions[0]["kind"], "routing-below-gate");
  EXPECT_EQ(suggestions[0]["state"], "open");
  const json content = json::parse(suggestions[0]["contentJson"].get<std::string>());
  EXPECT_EQ(content["deptId"], works_);
  // The suggestion names the record series that matched and not the keyword. The keyword "pothole"
  // shows up in the rationale instead, so a reader can see why the department was proposed.
  EXPECT_EQ(content["recordTypes"], json::array({"Road maintenance logs"}));
  EXPECT_NE(content["rationale"].get<std::string>().find("pothole"), std::string::npos);
  // Confidence is kept in the provenance and not in the content. It must lie below 0.85 here and
  // reach 0.5 for the second half of the test, where the same words are routed.
  const double confidence =
      json::parse(suggestions[0]["provenanceJson"].get<std::string>())["confidence"];
  EXPECT_LT(confidence, 0.85);
  EXPECT_EQ(RequestRecord(request)["status"], "intake");
  // A lower gate set by the agency routes the same match.
  EnableAutoRouting({{"routeThreshold", 0.5}});
  // A new request with the same wording is used, so the match scores the same and the lowered
  // threshold is the only thing that changed.
  const std::string again = Request("Anything about the pothole near my house");
  answer = json::parse(Ok(alice_, kAuto, "autoRouteRequest", {{"r", again}}).get<std::string>());
  EXPECT_EQ(answer["threshold"], 0.5);
  EXPECT_EQ(answer["routed"].size(), 1u) << answer.dump();
}

// Needs no fixture, because the ranking works on documents handed to it in memory and touches no
// store.
TEST(RouteScoring, PhraseOutranksScatteredWordsAndFillerIsIgnored) {
  using ops::routing::DepartmentDoc;
  // Parks lists "camera" as a keyword, so it matches part of the query. Police matches the whole
  // phrase "body camera" and must come out ahead.
  std::vector<DepartmentDoc> docs = {
      {"police", "Police", "police", {{"Body-worn camera video", {"body camera"}}}},
      {"parks", "Parks", "parks", {{"Camera permits", {"film permit", "camera"}}}},
      {"clerk", "Clerk", "clerk", {{"Minutes", {"minutes"}}}},
  };
  auto ranked = ops::routing::RankDepartments("The records of the body camera, please", docs);
  ASSERT_GE(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].dept_id, "police");
  EXPECT_GT(ranked[0].confidence, ranked[1].confidence);
  // With filler words removed nothing is left to search for, and the result is an empty ranking
  // instead of every department with a zero score.
  EXPECT_TRUE(ops::routing::RankDepartments("the of please records", docs).empty());
  // Words lowers the case, drops punctuation and cuts the plural, so "Permits," and "PERMIT" both
  // become "permit", while "bus" keeps its s. Repeats are kept at this stage, so it is the ranking
  // that must count a term once.
  EXPECT_EQ(ops::routing::Words("Permits, PERMIT; bus"),
            (std::vector<std::string>{"permit", "permit", "bus"}));
  // Keyword stuffing does not add up: each query term counts once.
  auto once = ops::routing::RankDepartments("minutes", docs);
  auto many = ops::routing::RankDepartments("minutes minutes minutes minutes", docs);
  ASSERT_EQ(once.size(), 1u);
  EXPECT_DOUBLE_EQ(once[0].score, many[0].score);
}

// ---- who a request is assigned to ------------------------------------------------------------

class AssignmentTest : public RoutingOpsTest {
 protected:
  static constexpr const char* kAssign =
      "mutation ($r: ID!, $u: ID!) { assignRequest(requestId: $r, assigneeUserId: $u) }";

  // Writes the membership directly to the store, which allows any mix of tenant, role and status
  // without going through an operation. A failed ASSERT leaves only this helper, and the calling
  // test goes on.
  void Member(const std::string& tenant, const std::string& user, const json& roles,
              const std::string& status = "active") {
    auto made = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel("Membership"), tenant,
                           {{"tenantId", tenant},
                            {"userId", user},
                            {"email", user + "@example.org"},
                            {"roles", roles},
                            {"status", status}});
    });
    ASSERT_TRUE(made.ok()) << made.error().message;
  }

  // Gives JSON null while nobody is assigned, so tests check is_null for that and compare with a
  // user id otherwise.
  json Assignee(const std::string& request) {
    return Ok(alice_, "query ($i: ID!) { getRequest(id: $i) { assignedRao } }", "getRequest",
              {{"i", request}})["assignedRao"];
  }

  // Keeps alice_'s tenant and changes only the user id and role. This makes a caller, not a stored
  // member: being assigned by someone else requires a Membership record, which Member creates.
  ops::CallContext Officer(const std::string& user) {
    ops::CallContext officer = alice_;
    officer.user_id = user;
    officer.roles = {"rao"};
    return officer;
  }
};

TEST_F(AssignmentTest, TheOfficerWhoRoutesARequestBecomesItsAssigneeOnce) {
  const std::string request = Request("Minutes of the May board meeting");
  EXPECT_TRUE(Assignee(request).is_null());
  const ops::CallContext rosa = Officer("rosa");
  // No assignment is asked for here. The request had no assignee, so routing fills the field with
  // the caller as a side effect.
  Ok(rosa, kRoute, "routeRequest", {{"r", request}, {"d", clerk_}, {"s", 1}});
  EXPECT_EQ(Assignee(request), "rosa");
  // A second officer adding a department does not take the request over.
  Ok(Officer("omar"), kRoute, "routeRequest", {{"r", request}, {"d", works_}, {"s", 1}});
  EXPECT_EQ(Assignee(request), "rosa");
  // The change is on the record.
  const json events =
      Ok(alice_, "{ listEvents { items { type actor requestId payloadJson } } }", "listEvents");
  // Two officers routed, but only the first routing changed the assignee. Counting events catches
  // a second one that merely repeated rosa, which the field alone would not show.
  int assigned = 0;
  for (const auto& e : events["items"])
    if (e["type"] == "request.assigned" && e["requestId"] == request) {
      ++assigned;
      EXPECT_EQ(e["actor"], "user:rosa");
    }
  EXPECT_EQ(assigned, 1);
}

TEST_F(AssignmentTest, AnOfficerClaimsOrHandsOnOnlyToAnActiveOfficerOfTheAgency) {
  // Omar is the valid target. Each of the other three differs from him in one respect: ivy in
  // role, gone in status and bea in tenant.
  Member("tenant-a", "omar", {"rao"});
  Member("tenant-a", "ivy", {"intake-clerk"});
  Member("tenant-a", "gone", {"rao"}, "deactivated");
  Member("tenant-b", "bea", {"rao"});
  const std::string request = Request("Paving contracts for Elm Street");
  const ops::CallContext rosa = Officer("rosa");

  // First rosa takes the unassigned request herself, then hands it to omar. An assigned request
  // can therefore be passed on, unlike the automatic assignment on routing, which does not replace
  // an existing assignee.
  Ok(rosa, kAssign, "assignRequest", {{"r", request}, {"u", "rosa"}});
  EXPECT_EQ(Assignee(request), "rosa");
  Ok(rosa, kAssign, "assignRequest", {{"r", request}, {"u", "omar"}});
  EXPECT_EQ(Assignee(request), "omar");

  struct Refusal {
    const char* why;
    std::string user;
  };
  // All five expect the same message, so the answer does not tell the caller whether the user is
  // unknown, signed out or in another agency.
  for (const Refusal& r : {Refusal{"not an officer", "ivy"}, Refusal{"signed out", "gone"},
                           Refusal{"another agency's officer", "bea"},
                           Refusal{"nobody", "no-such-user"}, Refusal{"blank", ""}}) {
    EXPECT_NE(FirstError(Run(rosa, kAssign, {{"r", request}, {"u", r.user}}))
                  .find("only to an active records officer"),
              std::string::npos)
        << r.why;
  }
  // Omar still holds the request after five refused attempts, so a bad target does not clear the
  // field either.
  EXPECT_EQ(Assignee(request), "omar");
}

TEST_F(AssignmentTest, WeakerRolesAndOtherAgenciesCannotAssign) {
  const std::string request = Request("Police overtime reports");
  ops::CallContext clerk = alice_;
  clerk.roles = {"intake-clerk"};
  ops::CallContext supervisor = alice_;
  supervisor.roles = {"supervisor"};
  // Each caller tries to assign the request to themselves, which shows that even claiming needs
  // the right role. The supervisor and the responder are refused with the same message as the
  // clerk.
  for (const auto* caller : {&clerk, &supervisor, &responder_}) {
    EXPECT_NE(FirstError(Run(*caller, kAssign, {{"r", request}, {"u", caller->user_id}}))
                  .find("Not Authorized"),
              std::string::npos)
        << caller->roles.front();
  }
  // Another agency's officer cannot even find the request.
  EXPECT_FALSE(FirstError(Run(bob_, kAssign, {{"r", request}, {"u", "bob"}})).empty());
  EXPECT_TRUE(Assignee(request).is_null());
}

}  // namespace
}  // namespace tavrimo::testing
