// Role × operation through the real data service: each row names members who may call an
// operation and members who are refused before anything of it runs. "May call" means the
// answer is not a refusal; the operation itself may still answer that a record is missing or
// that it is not implemented yet.

#include <gtest/gtest.h>

#include "data_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;
using Roles = std::vector<std::string>;

// Adds to DataFixture one request, two departments, a work order for each and a file node, so that
// the documents below can name real records. All of them are created by alice_, and their ids are
// kept in the fields.
class PermissionMatrixTest : public DataFixture {
 protected:
  void SetUp() override {
    // Has to come first: the calls below need what the base fixture sets up.
    DataFixture::SetUp();
    // The work orders and the file node refer to this id, so the request is created before them.
    request_ = SubmitRequest(alice_, "Ada");
    const auto dept = [&](const char* name) {
      return Ok(alice_,
                "mutation ($n: String!) { createDepartment(input: {tenantId: \"tenant-a\", name: "
                "$n}) { id } }",
                "createDepartment", {{"n", name}})["id"]
          .get<std::string>();
    };
    clerks_dept_ = dept("Clerk");
    highway_dept_ = dept("Highway");
    const auto order = [&](const std::string& dept_id) {
      return Ok(alice_,
                "mutation ($r: ID!, $d: ID!) { createWorkOrder(input: {tenantId: \"tenant-a\", "
                "requestId: $r, deptId: $d}) "
                "{ id } }",
                "createWorkOrder", {{"r", request_}, {"d", dept_id}})["id"]
          .get<std::string>();
    };
    // Each work order needs its department's id, so the departments must exist by now.
    clerks_order_ = order(clerks_dept_);
    highway_order_ = order(highway_dept_);
    file_ = NewFile();
  }

  // Creates a file node on request_ as alice_ and returns its id; request_ must already be set.
  std::string NewFile() {
    return Ok(
        alice_,
        "mutation ($r: ID!) { createFileNode(requestId: $r, name: \"a.pdf\", size: 3) { id } }",
        "createFileNode", {{"r", request_}})["id"];
  }

  // Copies alice_, so the caller stays in her tenant, and then replaces the user id, roles and
  // department scope. An empty dept_scope means no limit to particular departments.
  ops::CallContext As(Roles roles, Roles dept_scope = {}) const {
    ops::CallContext caller = alice_;
    caller.user_id = "member";
    caller.roles = std::move(roles);
    caller.dept_scope = std::move(dept_scope);
    return caller;
  }

  static bool Refused(const json& answer) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test on
    // the first error message.
    return FirstError(answer).rfind("Not Authorized", 0) == 0;
  }
  /// The call got past validation and the permission table (it may still fail on its own).
  static bool Reached(const json& answer) {
    // A missing "data" is read as null and counts as not reached. This is not the opposite of
    // Refused: an answer with null data and some other error is neither, so a document that fails
    // validation cannot pass as allowed or as refused.
    return answer.value("data", json(nullptr)).is_object() && !Refused(answer);
  }

  std::string request_, clerks_dept_, highway_dept_, clerks_order_, highway_order_, file_;
};

// One operation with the roles to try on it. A role in neither list is not tried, and an empty
// list skips that half: createLetter has no allowed role here and is only checked for refusals.
struct Row {
  const char* document;
  Roles allowed;  // each a one-role member who may call it
  Roles refused;  // each a one-role member who is refused
};

TEST_F(PermissionMatrixTest, EachRoleIsAllowedOrRefusedAsTheTableSays) {
  // The same three variables go with every document, although each document declares only those it
  // uses and some declare none.
  const json vars = {{"r", request_}, {"f", file_}, {"t", "tenant-a"}};
  // The rows share one set of records, so an earlier call can change what a later one finds. For
  // instance, the file may already have left internal_pending_review when the second allowed role
  // tries the transition. That does not upset the table, because Reached accepts an operation that
  // fails for its own reasons.
  const std::vector<Row> rows = {
      {"mutation { submitRequest(requesterName: \"Bo\") { id } }",
       {"rao", "intake-clerk", "tenant-admin"},
       {"dept-responder", "reviewer", "appeals-officer", "supervisor", "auditor"}},
      // Confirming an intake draft creates a request too, so it needs the same roles.
      {"mutation { confirmIntakeDraft(draftId: \"none\", requesterName: \"Bo\") { id } }",
       {"rao", "intake-clerk", "tenant-admin"},
       {"dept-responder", "reviewer", "appeals-officer", "supervisor", "auditor"}},
      {"mutation { allocateDisplayId(year: \"2026\") }",
       {"intake-clerk"},
       {"reviewer", "dept-responder", "auditor"}},
      {"mutation ($r: ID!) { setRequestLegalHold(requestId: $r, hold: true) }",
       {"supervisor", "rao", "tenant-admin"},
       {"intake-clerk", "reviewer", "dept-responder", "appeals-officer", "auditor"}},
      {"mutation ($f: ID!) { transitionFileNode(fileId: $f, expectedState: "
       "\"internal_pending_review\", to: \"cleared\") }",
       {"reviewer", "rao"},
       {"intake-clerk", "dept-responder", "tenant-admin", "appeals-officer", "supervisor"}},
      {"mutation ($r: ID!) { routeRequest(requestId: $r, deptId: \"d\", sequence: 1) }",
       {"rao", "tenant-admin"},
       {"intake-clerk", "reviewer", "dept-responder"}},
      {"mutation { inviteUser(email: \"x@example.org\", roles: []) }",
       {"tenant-admin"},
       {"rao", "supervisor"}},
      {"mutation { sendTestReminder }", {"auditor", "dept-responder"}, {}},
      {"mutation ($t: ID!) { createDepartment(input: {tenantId: $t, name: \"Parks\"}) { id } }",
       {"rao", "tenant-admin"},
       {"intake-clerk", "reviewer", "supervisor"}},
      {"mutation ($t: ID!) { updateTenant(input: {id: $t, name: \"Town\"}) { id } }",
       {"tenant-admin"},
       {"rao", "intake-clerk", "auditor"}},
      {"mutation ($r: ID!) { createLetter(input: {requestId: $r, kind: \"grant\"}) { id } }",
       {},
       {"tenant-admin", "rao", "reviewer"}},
      {"mutation ($t: ID!) { createEvent(input: {tenantId: $t, type: \"x\", occurredAt: "
       "\"2026-01-01T00:00:00Z\"}) { id } }",
       {},
       {"tenant-admin", "rao"}},
      {"mutation ($r: ID!, $t: ID!) { createFee(input: {tenantId: $t, requestId: $r, status: "
       "\"pending\"}) { id } }",
       {"rao", "appeals-officer", "dept-responder"},
       {"supervisor", "auditor"}},
      {"{ listRequests { items { id } } }", {"auditor", "supervisor", "dept-responder"}, {}},
      {"{ listMemberships { items { id } } }", {"appeals-officer"}, {}},
      {"mutation ($f: ID!) { updateFileNode(input: {id: $f, name: \"b.pdf\"}) { id } }",
       {"dept-responder", "reviewer"},
       {"supervisor", "auditor"}},
      {"mutation { submitPublicRequest(requesterName: \"Bo\", sourceText: \"x\", captchaToken: "
       "\"t\") { displayId } }",
       {},
       {"tenant-admin", "rao"}},
  };
  for (const auto& row : rows) {
    for (const auto& role : row.allowed) {
      // Each caller holds a single role, so a pass cannot come from a combination of roles.
      const auto answer = Run(As({role}), row.document, vars);
      EXPECT_TRUE(Reached(answer)) << role << " may call " << row.document << "\n" << answer.dump();
    }
    for (const auto& role : row.refused) {
      const auto answer = Run(As({role}), row.document, vars);
      // Requires the authorization message itself; an answer that failed for another reason does
      // not count as a refusal.
      EXPECT_TRUE(Refused(answer)) << role << " is refused " << row.document << "\n"
                                   << answer.dump();
    }
  }
}

TEST_F(PermissionMatrixTest, PublicClientReachesOnlyPublicOperations) {
  struct Case {
    const char* document;
    bool allowed;
  };
  // Being a query is not enough for the public client: listRequests and listActiveAnnouncements
  // are both expected to stay out of reach.
  const std::vector<Case> cases = {
      {"{ getPublicPortalConfig { tenantResolved } }", true},
      {"{ listRequests { items { id } } }", false},
      {"{ listActiveAnnouncements }", false},
      {"mutation { submitRequest(requesterName: \"Bo\") { id } }", false},
      {"mutation { createRequester(input: {tenantId: \"tenant-a\", email: \"a@example.org\"}) { id "
       "} }",
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Reached(Run(public_, c.document)), c.allowed) << c.document;
  }
}

TEST_F(PermissionMatrixTest, ReadOnlyMembersChangeNothingAndEmptyRoleListsReachNothing) {
  // Two roles that are each refused submitRequest in the matrix above gain nothing by being held
  // together. The role with a leading space is not trimmed to "rao", so it counts for as little as
  // an empty list.
  for (const Roles& roles : {Roles{"supervisor", "auditor"}, Roles{}, Roles{" rao"}}) {
    EXPECT_TRUE(Refused(Run(As(roles),
                            "mutation { createRequester(input: {tenantId: \"tenant-a\", email: "
                            "\"a@example.org\"}) { id } }")));
    EXPECT_TRUE(
        Refused(Run(As(roles), "mutation { submitRequest(requesterName: \"Bo\") { id } }")));
  }
  // A caller without roles is refused even this query, which the matrix opens to auditors,
  // supervisors and department responders.
  EXPECT_TRUE(Refused(Run(As({}), "{ listRequests { items { id } } }")));
}

TEST_F(PermissionMatrixTest, DepartmentScopedMembersUploadOnlyToTheirDepartmentsWorkOrders) {
  // The work order is an optional variable; every call below supplies one, since its department is
  // what the scope is compared with.
  const std::string upload =
      "mutation ($r: ID!, $w: ID) { createFileNode(requestId: $r, workOrderId: $w, name: "
      "\"s.pdf\", size: 1) { id } }";
  struct Case {
    Roles scope;
    std::string order;
    bool allowed;
  };
  // One matching department is enough: a scope of highway and clerks covers the highway order,
  // while a scope of clerks alone does not.
  const std::vector<Case> cases = {
      {{clerks_dept_}, clerks_order_, true},
      {{clerks_dept_}, highway_order_, false},
      {{highway_dept_, clerks_dept_}, highway_order_, true},
      {{}, highway_order_, true},  // no department scope: every department
  };
  for (const auto& c : cases) {
    const auto answer =
        Run(As({"dept-responder"}, c.scope), upload, {{"r", request_}, {"w", c.order}});
    // Stricter than Reached: an allowed upload must finish without any error, not merely get past
    // the permission check.
    EXPECT_EQ(!answer.contains("errors"), c.allowed) << c.order << " " << answer.dump();
    if (!c.allowed) {
      // The failure must be an authorization refusal, not some other error that happens to stop
      // the upload.
      EXPECT_TRUE(Refused(answer)) << answer.dump();
    }
  }
  // A work order of another agency is not found, not reported as out of scope.
  const auto foreign = Run(bob_, upload, {{"r", request_}, {"w", clerks_order_}});
  // Answering "not found" avoids confirming to another tenant that the id exists.
  EXPECT_NE(FirstError(foreign).find("not found"), std::string::npos) << foreign.dump();
}

}  // namespace
}  // namespace tavrimo::testing
