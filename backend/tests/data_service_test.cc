// The data service end to end over an in-memory store: model operations, filters and paging,
// secondary indexes, related lists, compare-and-set operations, audit events and validation.

#include <gtest/gtest.h>

#include "data_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

class DataServiceTest : public DataFixture {};

TEST_F(DataServiceTest, CreateGetUpdateDeleteRoundTrip) {
  auto created =
      Ok(alice_,
         "mutation ($input: CreateRequesterInput!) { createRequester(input: $input) { id email "
         "requestCount tenantId createdAt __typename } }",
         "createRequester",
         {{"input", {{"tenantId", "tenant-a"}, {"email", "a@x.org"}, {"requestCount", 1}}}});
  // The input gives no id, so the service has to make one. ASSERT is used because the later steps
  // need it.
  ASSERT_TRUE(created["id"].is_string());
  EXPECT_EQ(created["__typename"], "Requester");
  EXPECT_EQ(created["tenantId"], "tenant-a");
  EXPECT_TRUE(created["createdAt"].is_string());
  const std::string id = created["id"];
  // The update names only the fields to change; the read below shows that the email, which it
  // leaves out, survives.
  auto updated = Ok(alice_,
                    "mutation ($input: UpdateRequesterInput!) { updateRequester(input: $input) { "
                    "id requestCount notes } }",
                    "updateRequester",
                    {{"input", {{"id", id}, {"requestCount", 2}, {"notes", "called twice"}}}});
  EXPECT_EQ(updated["requestCount"], 2);
  auto got = Ok(alice_, "query ($id: ID!) { getRequester(id: $id) { email notes requestCount } }",
                "getRequester", {{"id", id}});
  // The whole object is compared, so the answer must hold the selected fields and nothing more.
  EXPECT_EQ(got, json({{"email", "a@x.org"}, {"notes", "called twice"}, {"requestCount", 2}}));
  Ok(alice_, "mutation ($input: DeleteRequesterInput!) { deleteRequester(input: $input) { id } }",
     "deleteRequester", {{"input", {{"id", id}}}});
  // Reading a deleted record is not an error: Ok accepts the answer, and the field is null.
  EXPECT_TRUE(
      Ok(alice_, "query ($id: ID!) { getRequester(id: $id) { id } }", "getRequester", {{"id", id}})
          .is_null());
}

TEST_F(DataServiceTest, ListsWithFiltersAcrossPages) {
  // Odd numbers get phone 555 and even ones 777, and requestCount equals the number, so each
  // filter below has a count that can be worked out by hand.
  for (int i = 0; i < 25; ++i) {
    Ok(alice_, "mutation ($input: CreateRequesterInput!) { createRequester(input: $input) { id } }",
       "createRequester",
       {{"input",
         {{"tenantId", "tenant-a"},
          {"email", "p" + std::to_string(i) + "@x.org"},
          {"phone", i % 2 ? "555" : "777"},
          {"requestCount", i}}}});
  }
  const std::string query =
      "query ($filter: ModelRequesterFilterInput, $limit: Int, $nextToken: String) { "
      "listRequesters(filter: $filter, "
      "limit: $limit, nextToken: $nextToken) { items { email requestCount } nextToken __typename } "
      "}";
  // Reads as: in tenant-a, and either phone 555 or a count below 4. The "or" nested in the "and"
  // checks that groups combine, not just single conditions.
  json filter = {{"and", json::array({{{"tenantId", {{"eq", "tenant-a"}}}},
                                      {{"or", json::array({{{"phone", {{"eq", "555"}}}},
                                                           {{"requestCount", {{"lt", 4}}}}})}}})}};
  std::vector<std::string> emails;
  json token = nullptr;
  int pages = 0;
  // The first call sends no token, and each later one sends the token of the page before. The
  // limit of 10 pages ends the loop if the tokens never run out.
  do {
    json variables = {{"filter", filter}, {"limit", 5}};
    if (!token.is_null()) variables["nextToken"] = token;
    auto page = Ok(alice_, query, "listRequesters", variables);
    EXPECT_EQ(page["__typename"], "ModelRequesterConnection");
    EXPECT_LE(page["items"].size(), 5u);
    for (const auto& item : page["items"]) emails.push_back(item["email"]);
    token = page["nextToken"];
    ++pages;
  } while (!token.is_null() && pages < 10);
  // odd i (12 of them) plus i in {0, 2} → 14, in insertion order, no repeats.
  ASSERT_EQ(emails.size(), 14u);
  EXPECT_EQ(emails.front(), "p0@x.org");
  EXPECT_EQ(emails[1], "p1@x.org");
  EXPECT_EQ(emails.back(), "p23@x.org");
  // 14 matches at 5 a page make pages of 5, 5 and 4. The limit therefore counts matching items:
  // counting the 25 stored rows would take at least 5 pages.
  EXPECT_EQ(pages, 3);

  // A limit of 100 is above the 25 records, so one page holds every match and its size is the full
  // count.
  auto filters = [&](const json& f) {
    return Ok(alice_, query, "listRequesters", {{"filter", f}, {"limit", 100}})["items"].size();
  };
  EXPECT_EQ(filters({{"email", {{"beginsWith", "p1"}}}}), 11u);  // p1, p10..p19
  // Both ends are included: 3, 4 and 5.
  EXPECT_EQ(filters({{"requestCount", {{"between", json::array({3, 5})}}}}), 3u);
  // 12 of the 25 have phone 555, which leaves 13. The "ne" filter below must reach the same number
  // by the direct route.
  EXPECT_EQ(filters({{"not", {{"phone", {{"eq", "555"}}}}}}), 13u);
  // No record was given notes, so all 25 match.
  EXPECT_EQ(filters({{"notes", {{"attributeExists", false}}}}), 25u);
  EXPECT_EQ(filters({{"email", {{"contains", "2@"}}}}), 3u);  // p2, p12, p22
  EXPECT_EQ(filters({{"phone", {{"ne", "555"}}}}), 13u);
}

TEST_F(DataServiceTest, PagingTokensAreTamperEvident) {
  for (int i = 0; i < 3; ++i) {
    Ok(alice_,
       "mutation ($input: CreateDepartmentInput!) { createDepartment(input: $input) { id } }",
       "createDepartment",
       {{"input", {{"tenantId", "tenant-a"}, {"name", "D" + std::to_string(i)}}}});
  }
  const std::string query =
      "query ($limit: Int, $nextToken: String, $filter: ModelDepartmentFilterInput) { "
      "listDepartments(limit: $limit, nextToken: $nextToken, filter: $filter) { items { name } "
      "nextToken } }";
  auto first = Ok(alice_, query, "listDepartments", {{"limit", 1}});
  const std::string token = first["nextToken"];
  std::string tampered = token;
  // Swaps the fourth character for a different one: A becomes B, and anything else becomes A, so
  // the token is sure to change.
  tampered[3] = tampered[3] == 'A' ? 'B' : 'A';
  for (const auto& bad : {tampered, std::string("garbage"), token + "x", std::string()}) {
    auto answer = Run(alice_, query, {{"limit", 1}, {"nextToken", bad}});
    if (bad.empty()) continue;  // an empty token is "no token"
    EXPECT_EQ(FirstError(answer), "Invalid nextToken") << bad;
  }
  // A token is bound to its query: another filter or tenant cannot continue it.
  EXPECT_EQ(
      FirstError(Run(alice_, query,
                     {{"limit", 1}, {"nextToken", token}, {"filter", {{"name", {{"ne", "x"}}}}}})),
      "Invalid nextToken");
  // The query and limit are the same as when the token was issued; only the caller's tenant
  // differs.
  EXPECT_EQ(FirstError(Run(bob_, query, {{"limit", 1}, {"nextToken", token}})),
            "Invalid nextToken");
  // The untouched token still works after all the refused attempts, and continues with the second
  // department created.
  auto second = Ok(alice_, query, "listDepartments", {{"limit", 1}, {"nextToken", token}});
  EXPECT_EQ(second["items"][0]["name"], "D1");
}

TEST_F(DataServiceTest, SecondaryIndexAndRelatedLists) {
  const std::string r1 = SubmitRequest(alice_, "One");
  const std::string r2 = SubmitRequest(alice_, "Two");
  const std::string dept =
      Ok(alice_,
         "mutation ($input: CreateDepartmentInput!) { createDepartment(input: $input) { id } }",
         "createDepartment", {{"input", {{"tenantId", "tenant-a"}, {"name", "Police"}}}})["id"];
  // The first request gets two work orders and the second gets one, so a related list that ignored
  // the link would be too long.
  for (const auto& [request, due] : std::vector<std::pair<std::string, std::string>>{
           {r1, "2026-01-03"}, {r1, "2026-01-01"}, {r2, "2026-01-02"}}) {
    Ok(alice_, "mutation ($input: CreateWorkOrderInput!) { createWorkOrder(input: $input) { id } }",
       "createWorkOrder",
       {{"input",
         {{"tenantId", "tenant-a"},
          {"requestId", request},
          {"deptId", dept},
          {"internalDue", due}}}});
  }
  // A department that does not exist (in this tenant) is refused by the link check.
  auto refused = Run(
      alice_, "mutation ($input: CreateWorkOrderInput!) { createWorkOrder(input: $input) { id } }",
      {{"input", {{"tenantId", "tenant-a"}, {"requestId", r1}, {"deptId", "missing"}}}});
  // The request in this input exists, so the refusal must come from the department link and name
  // it.
  EXPECT_NE(FirstError(refused).find("Department not found"), std::string::npos);
  auto nested = Ok(alice_,
                   "query ($id: ID!) { getRequest(id: $id) { id workOrders(limit: 1) { items { "
                   "internalDue } nextToken } appeals { items { id } } } }",
                   "getRequest", {{"id", r1}});
  // One of two work orders fits the limit of 1, so a token for the rest must be given. A relation
  // with no records is an empty list, not null.
  ASSERT_EQ(nested["workOrders"]["items"].size(), 1u);
  EXPECT_TRUE(nested["workOrders"]["nextToken"].is_string());
  EXPECT_TRUE(nested["appeals"]["items"].empty());

  // Events by request, newest first.
  Ok(alice_,
     "mutation { moveRequestStatus(requestId: \"" + r1 +
         "\", expectedStatus: \"intake\", to: \"routed\") }",
     "moveRequestStatus");
  auto events = Ok(alice_,
                   "query ($requestId: ID!, $sortDirection: ModelSortDirection) { "
                   "listEventsByRequest(requestId: $requestId, sortDirection: $sortDirection) { "
                   "items { type requestId occurredAt } } }",
                   "listEventsByRequest", {{"requestId", r1}, {"sortDirection", "DESC"}});
  // Submitting wrote one event and the status move another, so there are at least two, and
  // descending order must put the move first.
  ASSERT_GE(events["items"].size(), 2u);
  EXPECT_EQ(events["items"][0]["type"], "request.status-moved");
  // The second request has events as well, so this shows that the index keeps them apart.
  for (const auto& e : events["items"]) EXPECT_EQ(e["requestId"], r1);
}

TEST_F(DataServiceTest, WorkOrderLinksMustStayInTenant) {
  // Neither link exists, and the check asks just for "not found", so it holds whichever link is
  // looked up first.
  auto answer = Run(
      alice_, "mutation ($input: CreateWorkOrderInput!) { createWorkOrder(input: $input) { id } }",
      {{"input", {{"tenantId", "tenant-a"}, {"requestId", "no-such"}, {"deptId", "d"}}}});
  EXPECT_NE(FirstError(answer).find("not found"), std::string::npos);
}

TEST_F(DataServiceTest, SubmitForcesIntakeAndMoveIsCompareAndSet) {
  const std::string id = SubmitRequest(alice_, "Casey");
  auto request =
      Ok(alice_, "query ($id: ID!) { getRequest(id: $id) { status clockVersion tenantId } }",
         "getRequest", {{"id", id}});
  // SubmitRequest asked for "closed", yet the stored status is "intake". The tenant comes from the
  // caller, since the mutation does not pass one.
  EXPECT_EQ(request, json({{"status", "intake"}, {"clockVersion", 0}, {"tenantId", "tenant-a"}}));
  const std::string move =
      "mutation ($r: ID!, $e: String!, $t: String!) { moveRequestStatus(requestId: $r, "
      "expectedStatus: $e, to: $t) }";
  EXPECT_EQ(Ok(alice_, move, "moveRequestStatus", {{"r", id}, {"e", "intake"}, {"t", "routed"}}),
            true);
  // The first move left the request at "routed", so repeating "intake" as the expected status is
  // stale. It must be reported as a conflict, with an error type clients can tell apart from other
  // failures.
  auto stale = Run(alice_, move, {{"r", id}, {"e", "intake"}, {"t", "withdrawn"}});
  EXPECT_NE(FirstError(stale).find("version conflict"), std::string::npos) << stale.dump();
  EXPECT_EQ(stale["errors"][0]["errorType"], "ConflictError");
  // The expected status is right this time, so the refusal comes from the transition rule and not
  // from the comparison.
  auto illegal = Run(alice_, move, {{"r", id}, {"e", "routed"}, {"t", "closed"}});
  EXPECT_EQ(FirstError(illegal), "illegal request transition routed → closed");
  // The status cannot be moved around the machine through a plain update.
  auto sneaky =
      Run(alice_, "mutation ($input: UpdateRequestInput!) { updateRequest(input: $input) { id } }",
          {{"input", {{"id", id}, {"status", "closed"}}}});
  EXPECT_NE(FirstError(sneaky).find("only through"), std::string::npos);
  // A plain update may still change other fields. The status in the answer is still "routed", so
  // the refused update above left no trace.
  auto appealed = Ok(
      alice_,
      "mutation ($input: UpdateRequestInput!) { updateRequest(input: $input) { appealed status } }",
      "updateRequest", {{"input", {{"id", id}, {"appealed", true}}}});
  EXPECT_EQ(appealed, json({{"appealed", true}, {"status", "routed"}}));
}

TEST_F(DataServiceTest, ClockWritesAdvanceTheVersionAndRefuseStaleOnes) {
  const std::string id = SubmitRequest(alice_, "Dana");
  const std::string record =
      "mutation ($r: ID!, $v: Int!, $e: AWSJSON!, $s: AWSJSON!, $d: AWSDate, $st: String) { "
      "recordClockEvent(requestId: $r, "
      "expectedVersion: $v, eventsJson: $e, clockStateJson: $s, initialResponseDue: $d, status: "
      "$st) }";
  // No arrival and an undated event: the clock has nothing to count from.
  const std::string state =
      R"({"clockState":"running","releaseHeld":false,"newClockFromResubmission":false})";
  json vars = {
      {"r", id}, {"v", 0}, {"e", "[{\"type\":\"acknowledgment\"}]"}, {"s", state}, {"d", nullptr}};
  EXPECT_EQ(Ok(alice_, record, "recordClockEvent", vars), true);
  // The same call again still expects version 0, but the first write raised it to 1, so it must
  // not be applied twice.
  auto stale = Run(alice_, record, vars);
  EXPECT_NE(FirstError(stale).find("version conflict"), std::string::npos);
  // With the current version the write goes through, and it changes the status in the same call as
  // the clock.
  vars["v"] = 1;
  vars["st"] = "withdrawn";
  EXPECT_EQ(Ok(alice_, record, "recordClockEvent", vars), true);
  auto request = Ok(alice_,
                    "query ($id: ID!) { getRequest(id: $id) { clockVersion initialResponseDue "
                    "status closedAt } }",
                    "getRequest", {{"id", id}});
  // Two accepted writes take the version from 0 to 2; the refused one between them did not count.
  EXPECT_EQ(request["clockVersion"], 2);
  EXPECT_TRUE(request["initialResponseDue"].is_null());
  EXPECT_EQ(request["status"], "withdrawn");
  // The input holds no closing time: the service sets it when the request becomes "withdrawn".
  EXPECT_TRUE(request["closedAt"].is_string());
  // The version is current, so the refusal can only come from the events, which are an object
  // where a list is required.
  vars["v"] = 2;
  vars["e"] = "{\"not\":\"a list\"}";
  EXPECT_NE(FirstError(Run(alice_, record, vars)).find("JSON list"), std::string::npos);
}

TEST_F(DataServiceTest, AllocateDisplayIdCountsPerTenantAndYear) {
  const std::string allocate = "mutation ($year: String!) { allocateDisplayId(year: $year) }";
  // Each pair of tenant and year has its own counter, starting at 1: the second call for 2026
  // gives 2, while 2027 and the other tenant both begin again at 1.
  EXPECT_EQ(Ok(alice_, allocate, "allocateDisplayId", {{"year", "2026"}}), 1);
  EXPECT_EQ(Ok(alice_, allocate, "allocateDisplayId", {{"year", "2026"}}), 2);
  EXPECT_EQ(Ok(alice_, allocate, "allocateDisplayId", {{"year", "2027"}}), 1);
  EXPECT_EQ(Ok(bob_, allocate, "allocateDisplayId", {{"year", "2026"}}), 1);
  // The year must be written in full. Only the presence of an error is checked, not its wording.
  EXPECT_FALSE(FirstError(Run(alice_, allocate, {{"year", "26"}})).empty());
}

TEST_F(DataServiceTest, FileNodeUploadAndDiscard) {
  const std::string request = SubmitRequest(alice_, "Eve");
  // 64 characters is the length of a SHA-256 hash in hexadecimal, so this has the right form
  // without belonging to real content.
  const std::string hash(64, 'a');
  auto node =
      Ok(alice_,
         "mutation ($r: ID!, $h: String) { createFileNode(requestId: $r, name: \"scan.pdf\", size: "
         "10, contentHash: $h, contentType: \"application/pdf\") { id state uploadedBy } }",
         "createFileNode", {{"r", request}, {"h", hash}});
  EXPECT_EQ(node["state"], "internal_pending_review");
  EXPECT_EQ(node["uploadedBy"], "alice");
  const std::string id = node["id"];
  auto url = Ok(alice_, "mutation ($id: ID!) { getFileUploadUrl(fileNodeId: $id) }",
                "getFileUploadUrl", {{"id", id}});
  // The operation answers with a string that holds JSON, so it has to be parsed before its fields
  // can be read.
  auto parsed = json::parse(url.get<std::string>());
  // The tenant is put in front by the upload double; the rest is the key the service chose, built
  // from the request and file ids.
  EXPECT_EQ(parsed["url"], "http://objects.test/tenant-a/requests/" + request + "/files/" + id);
  // The upload call passes just the file's id, so the hash must come from the stored record.
  EXPECT_EQ(parsed["checksumSha256"], hash);
  const std::string discard =
      "mutation ($id: ID!, $e: String!) { transitionFileNode(fileId: $id, expectedState: $e, to: "
      "\"discarded\") }";
  // The file is still pending review, so expecting "cleared" is refused as a conflict, and the
  // discard that follows finds it unchanged.
  EXPECT_NE(
      FirstError(Run(alice_, discard, {{"id", id}, {"e", "cleared"}})).find("version conflict"),
      std::string::npos);
  EXPECT_EQ(
      Ok(alice_, discard, "transitionFileNode", {{"id", id}, {"e", "internal_pending_review"}}),
      true);
  // Once discarded, a file gets no more upload addresses. The test fixes that there is an error,
  // not what it says.
  EXPECT_FALSE(FirstError(Run(alice_, "mutation ($id: ID!) { getFileUploadUrl(fileNodeId: $id) }",
                              {{"id", id}}))
                   .empty());
}

TEST_F(DataServiceTest, ChangesWriteAuditEventsAndPublishDeskEvents) {
  const std::string id = SubmitRequest(alice_, "Finn");
  // Exactly one event was published, for the submit. ASSERT guards the indexing below.
  ASSERT_EQ(desk_.published.size(), 1u);
  EXPECT_EQ(desk_.published[0].first, "tenant-a");
  EXPECT_EQ(desk_.published[0].second["type"], "request.created");
  EXPECT_EQ(desk_.published[0].second["deepLink"], "/requests/" + id);
  auto events = Ok(alice_, "{ listEvents { items { type actor requestId } } }", "listEvents");
  ASSERT_EQ(events["items"].size(), 1u);
  // The actor is the caller's user id with a "user:" prefix, so it comes from the call context and
  // not from the input.
  EXPECT_EQ(events["items"][0]["actor"], "user:alice");
  // A failed write publishes nothing and leaves no event behind.
  Run(alice_, "mutation { moveRequestStatus(requestId: \"" + id +
                  "\", expectedStatus: \"routed\", to: \"assembling\") }");
  // The request is at "intake", so a move expecting "routed" fails. The desk list and the stored
  // events must both still count one.
  EXPECT_EQ(desk_.published.size(), 1u);
  EXPECT_EQ(Ok(alice_, "{ listEvents { items { type } } }", "listEvents")["items"].size(), 1u);
}

// Pairs a document with a piece of the message it must cause. Matching a piece leaves the rest of
// the wording free.
struct InvalidCase {
  const char* query;
  const char* message_part;
};

TEST_F(DataServiceTest, ValidationErrorsAreShapedLikeTheHostedService) {
  // No request is stored here, and each document must still give its own validation error rather
  // than an empty result. They run without variables, which is why the one declaring a required
  // $id fails with a null value.
  const std::vector<InvalidCase> cases = {
      {"{ getRequest(id: \"1\") { nope } }",
       "FieldUndefined: Field 'nope' in type 'Request' is undefined"},
      {"{ getRequest(id: \"1\", extra: 1) { id } }", "UnknownArgument"},
      {"{ getRequest { id } }", "MissingFieldArgument: Missing field argument id"},
      {"{ getRequest(id: \"1\") }", "SubSelectionRequired"},
      {"{ listActiveAnnouncements { x } }", "SubSelectionNotAllowed"},
      {"{ getRequest(id: $x) { id } }", "UndefinedVariable"},
      {"query ($id: ID!) { getRequest(id: $id) { id } }",
       "coerced Null value for NonNull type 'ID!'"},
      {"{ noSuchQuery }", "FieldUndefined"},
      {"mutation { allocateDisplayId(year: 2026) }", "not a valid 'String!'"},
      {"{ getRequest(id: \"1\") { id ", "Invalid Syntax"},
  };
  for (const auto& c : cases) {
    auto answer = Run(alice_, c.query);
    ASSERT_TRUE(answer.contains("errors")) << c.query;
    EXPECT_NE(FirstError(answer).find(c.message_part), std::string::npos)
        << c.query << " → " << answer.dump();
    // Each error must also say where in the document it arose, whatever its kind.
    EXPECT_TRUE(answer["errors"][0].contains("locations")) << c.query;
  }
  // The document itself is valid here; the unknown filter field sits inside the variable's value,
  // so the check must look into variables too and name the field.
  auto bad_variable = Run(
      alice_, "query ($f: ModelRequestFilterInput) { listRequests(filter: $f) { items { id } } }",
      {{"f", {{"bogus", {{"eq", 1}}}}}});
  EXPECT_NE(FirstError(bad_variable).find("'bogus'"), std::string::npos);
}

TEST_F(DataServiceTest, NotImplementedOperationsSaySo) {
  auto answer = Run(alice_, "mutation { testEntraConnection }");
  // The failing field is present as null beside the error, so a client sees both.
  EXPECT_EQ(FirstError(answer), "testEntraConnection is not implemented yet");
  EXPECT_TRUE(answer["data"]["testEntraConnection"].is_null());
}

TEST_F(DataServiceTest, ReadOnlyRolesCannotWrite) {
  // A copy of alice with different roles, so the tenant and user stay the same and the role alone
  // explains the refusals.
  ops::CallContext auditor = alice_;
  auditor.roles = {"auditor"};
  EXPECT_NE(FirstError(Run(auditor, "mutation { allocateDisplayId(year: \"2026\") }"))
                .find("Not Authorized"),
            std::string::npos);
  // The input names the caller's own tenant, so the tenant gives no ground to refuse it; the
  // generated create must check the role just as the custom operation above does.
  EXPECT_NE(
      FirstError(
          Run(auditor,
              "mutation ($input: CreateRequesterInput!) { createRequester(input: $input) { id } }",
              {{"input", {{"tenantId", "tenant-a"}}}}))
          .find("Not Authorized"),
      std::string::npos);
  // The same role may still read, which shows that the refusals concern writing.
  EXPECT_FALSE(Run(auditor, "{ listRequests { items { id } } }").contains("errors"));
}

TEST_F(DataServiceTest, PendingTwoFactorEnrollmentAllowsOnlyReadingTheTenant) {
  ops::CallContext pending = alice_;
  // The roles stay those of a full administrator, so this flag has to outweigh them.
  pending.mfa_enrollment_only = true;
  auto tenant = Ok(pending, "{ getTenant(id: \"tenant-a\") { id name } }", "getTenant");
  EXPECT_EQ(tenant.value("id", ""), "tenant-a");
  // A model list, a plain query and a mutation are all refused with the same hint, so the user
  // learns what to do next whichever comes first.
  for (const char* refused : {"{ listRequests { items { id } } }", "{ listActiveAnnouncements }",
                              "mutation { allocateDisplayId(year: \"2026\") }"}) {
    EXPECT_NE(FirstError(Run(pending, refused)).find("set up two-factor sign-in first"),
              std::string::npos)
        << refused;
  }
}

TEST_F(DataServiceTest, ApiKeyReachesOnlyPublicOperations) {
  EXPECT_NE(FirstError(Run(public_, "{ listRequests { items { id } } }"))
                .find("Not Authorized to access listRequests on type Query"),
            std::string::npos);
  EXPECT_NE(FirstError(Run(public_, "mutation { allocateDisplayId(year: \"2026\") }"))
                .find("Not Authorized"),
            std::string::npos);
  // Being a read is not enough for an API key: the operation itself has to be public.
  EXPECT_NE(FirstError(Run(public_, "{ listActiveAnnouncements }")).find("Not Authorized"),
            std::string::npos);
  // A public operation is reachable: an unknown portal has an empty reading room.
  auto library = Run(public_, "{ getPublicLibrary(slug: \"x\") }");
  // An empty string from FirstError means that no error was reported.
  EXPECT_EQ(FirstError(library), "");
  // The library comes as a string of JSON. For an unknown slug "entries" must be an empty list, so
  // callers can loop over it without a special case.
  EXPECT_EQ(
      nlohmann::json::parse(library["data"]["getPublicLibrary"].get<std::string>())["entries"],
      nlohmann::json::array());
}

}  // namespace
}  // namespace tavrimo::testing
