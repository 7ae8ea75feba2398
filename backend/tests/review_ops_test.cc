// Review operations over the data service: who may decide a file and which decisions the file
// state machine allows, the logged preview address, and suggestions behind the agency's switches.
#include <gtest/gtest.h>

#include "app/data_service.h"
#include "data_fixture.h"
#include "graphql/schema.h"
#include "search/search_index.h"
#include "store/store.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Shared by all the seeded files, so nothing here can tell two files apart by their content hash.
const std::string kHash(64, 'c');

// Builds a fresh in-memory store for each test, because gtest makes a new fixture object per
// TEST_F. Starting records go straight into the store, while the decisions, reads of events and
// suggestions, and preview requests under test go through DataService::Execute as a chosen caller.
class ReviewOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = store::Store::OpenInMemory(graphql::EmbeddedSchema());
    // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs with a
    // null service_.
    ASSERT_TRUE(store.ok()) << store.error().message;
    store_ = std::move(store).value();
    service_ = std::make_unique<app::DataService>(*store_, uploads_, desk_);
    // Suggestions are switched on for tenant-a alone. Tenant-b below gets no aiConfigJson, which
    // SuggestionsNeedTheAgencySwitch relies on.
    Seed("Tenant", "tenant-a",
         {{"id", "tenant-a"},
          {"name", "A"},
          {"aiConfigJson", R"({"v":1,"enabled":true,"kinds":{"pii":true,"exemption":true}})"}});
    Seed("Tenant", "tenant-b", {{"id", "tenant-b"}, {"name", "B"}});
    Seed("Request", "tenant-a", {{"id", "req-1"}, {"status", "routed"}});
    // A second request in the same agency gives f-earlier a home and lets a test pair f-clean with
    // the wrong request.
    Seed("Request", "tenant-a", {{"id", "req-2"}, {"status", "routed"}});
    // The work order ties f-police to the police department: the file holds workOrderId wo-1, and
    // wo-1 holds deptId police. The responder checks depend on this chain.
    Seed("WorkOrder", "tenant-a", {{"id", "wo-1"}, {"requestId", "req-1"}, {"deptId", "police"}});
    File("f-clean", {{"scanState", "clean"}});
    File("f-pending", {{"scanState", "pending"}});
    File("f-infected", {{"scanState", "infected"}});
    File("f-held", {{"scanState", "clean"}, {"legalHold", true}});
    File("f-police", {{"scanState", "clean"}, {"workOrderId", "wo-1"}});
    // Seeded as already withheld for a privacy reason, so later decisions can name it in
    // adoptedFrom. It never passed through transitionFileNode, so it has no file.withheld event of
    // its own.
    File("f-earlier", {{"scanState", "clean"},
                       {"requestId", "req-2"},
                       {"state", "withheld"},
                       {"exemptions", json::array({"87-2-b-privacy"})}});
    Index("f-clean", "Witness: Jane Roe, phone 518-555-2368. Suspect arrested.");
    officer_ = Caller("officer", {"rao"});
    reviewer_ = Caller("rita", {"reviewer"});
    clerk_ = Caller("carl", {"intake-clerk"});
  }

  ops::CallContext Caller(const std::string& user, std::vector<std::string> roles,
                          const std::string& tenant = "tenant-a") {
    ops::CallContext c;
    c.tenant_id = tenant;
    c.user_id = user;
    c.roles = std::move(roles);
    return c;
  }

  // Writes through the model store and so skips the service's role and transition checks, which is
  // how files can start out infected, held or withheld. The model name must exist in the embedded
  // schema, since the lookup result is dereferenced at once.
  void Seed(const char* model, const std::string& tenant, const json& input) {
    auto created = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel(model), tenant, input);
    });
    // ASSERT returns from this helper only. The caller carries on with its next statement, though
    // a fatal failure during SetUp still stops the test body from running.
    ASSERT_TRUE(created.ok()) << created.error().message;
  }

  void File(const std::string& id, const json& extra) {
    json node = {{"id", id},
                 {"requestId", "req-1"},
                 {"name", id + ".pdf"},
                 {"size", 100},
                 {"contentHash", kHash},
                 {"contentType", "application/pdf"},
                 {"uploadedBy", "dee"},
                 {"state", "internal_pending_review"}};
    // Keys in extra replace the defaults above, so f-earlier ends up with requestId req-2 and
    // state withheld instead of req-1 and internal_pending_review.
    node.update(extra);
    Seed("FileNode", "tenant-a", node);
  }

  void Index(const std::string& id, const std::string& text) {
    // The return type is spelled out because the two returns differ, an error and a json value.
    // The true only marks success and is never read.
    auto s = store_->With([&](store::ModelStore& models) -> Result<json> {
      if (auto r = search::IndexFileText(models.db(), "tenant-a", "req-1", id, id, text); !r)
        return r.error();
      return json(true);
    });
    ASSERT_TRUE(s.ok()) << s.error().message;
  }

  json Run(const ops::CallContext& caller, const std::string& query, const json& variables) {
    return service_->Execute(caller, {{"query", query}, {"variables", variables}});
  }

  // Gives "" when the answer carries no errors, so comparing with "" is how the tests say a call
  // was accepted, and a non-empty result means it was refused.
  static std::string FirstError(const json& answer) {
    if (!answer.contains("errors") || answer["errors"].empty()) return "";
    return answer["errors"][0].value("message", "");
  }

  // The expected state is sent with each decision and must match the file's current one. The
  // default suits a file nobody has decided yet; after a decision the caller has to pass the new
  // state.
  json Decide(const ops::CallContext& caller, const std::string& file, const std::string& to,
              const std::string& expected = "internal_pending_review", const json& extra = {}) {
    json vars = {{"f", file}, {"e", expected}, {"t", to}};
    // The default {} builds a null json, not an empty object, as does nullptr in the case table.
    // update() throws on a null argument, hence the check. Without extra, the variables x, a and o
    // are left out altogether.
    if (!extra.is_null()) vars.update(extra);
    return Run(caller,
               "mutation ($f: ID!, $e: String!, $t: String!, $x: [String], $a: String, $o: "
               "String) { transitionFileNode(fileId: $f, expectedState: $e, to: $t, exemptions: "
               "$x, adoptedFrom: $a, otherReason: $o) }",
               vars);
  }

  // Reads the record from the store, not through the service, so it shows what was really saved. A
  // failed read and a missing file both come back as null json.
  json Node(const std::string& id) {
    auto node = store_->With([&](store::ModelStore& models) {
      return models.Get(*models.schema().FindModel("FileNode"), "tenant-a", id);
    });
    // Two layers to unwrap: the result may be an error, and a good result may hold no record.
    return node.ok() && node->has_value() ? **node : json();
  }

  // Asks the service as the tenant-a officer and filters by type here. If the query fails, the
  // missing list iterates as empty and the result is an empty array.
  json Events(const std::string& type) {
    auto answer =
        Run(officer_, "{ listEvents(limit: 1000) { items { type fileNodeId actor payloadJson } } }",
            json::object());
    json out = json::array();
    for (const auto& e : answer["data"]["listEvents"]["items"]) {
      if (e["type"] == type) out.push_back(e);
    }
    return out;
  }

  json Suggestions() {
    auto answer = Run(officer_,
                      "{ listSuggestions(limit: 100) { items { id kind state targetId contentJson "
                      "provenanceJson } } }",
                      json::object());
    return answer["data"]["listSuggestions"]["items"];
  }

  // Declared ahead of service_, which is built over these two and the store. Members are destroyed
  // in reverse order, so the service goes first.
  ReadingUploads uploads_;
  RecordingDeskSink desk_;
  std::unique_ptr<store::Store> store_;
  std::unique_ptr<app::DataService> service_;
  ops::CallContext officer_, reviewer_, clerk_;
};

TEST_F(ReviewOpsTest, OnlyReviewersAndTheOfficerDecideFiles) {
  EXPECT_NE(FirstError(Decide(clerk_, "f-clean", "cleared")).find("Not Authorized"),
            std::string::npos);
  EXPECT_NE(FirstError(Decide(Caller("sue", {"supervisor"}), "f-clean", "cleared")), "");
  // Uses the default expected state, so it also proves that the two refused attempts left the file
  // pending.
  EXPECT_EQ(FirstError(Decide(reviewer_, "f-clean", "cleared")), "");
  EXPECT_EQ(Node("f-clean")["state"], "cleared");
  EXPECT_EQ(Node("f-clean")["decidedBy"], "rita");
  const json cleared = Events("file.cleared");
  // A count of one means the refused clerk and supervisor logged no clearing. Note that the
  // event's actor carries a "user:" prefix, while decidedBy holds the bare id.
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(cleared[0]["fileNodeId"], "f-clean");
  EXPECT_EQ(cleared[0]["actor"], "user:rita");
}

// One attempted decision. extra holds optional mutation variables (x for exemptions, a for
// adoptedFrom, o for otherReason) or null for none, and error is matched as a substring of the
// message.
struct MoveCase {
  const char* file;
  const char* to;
  json extra;
  const char* error;  // empty: allowed
};

TEST_F(ReviewOpsTest, DecisionsFollowTheFileRules) {
  // All cases share one store and expect internal_pending_review, so order matters. The eleven
  // refusals come first and must leave their files untouched; the three allowed moves come last,
  // one per file. A case added after them for f-infected, f-pending or f-clean would meet a file
  // already withheld. The table also shows that a bad or unfinished scan blocks clearing but not
  // withholding, that blank text is no reason, and that adoptedFrom alone doesn't supply one.
  const std::vector<MoveCase> cases = {
      {"f-pending", "cleared", nullptr, "virus scan pending — not yet cleared"},
      {"f-infected", "cleared", nullptr, "file is infected — quarantined"},
      {"f-infected", "needs_redaction", nullptr, "file is infected — quarantined"},
      {"f-pending", "withheld", nullptr, "needs at least one reason"},
      {"f-pending", "withheld", {{"o", "   "}}, "needs at least one reason"},
      {"f-pending", "locked_internal", nullptr, "illegal file transition"},
      {"f-pending", "redacted", nullptr, "illegal file transition"},
      {"f-held", "discarded", nullptr, "under legal hold — destructive changes are frozen"},
      {"f-pending", "withheld", {{"x", json::array({""})}}, "each exemption must be a reason id"},
      {"f-clean", "withheld", {{"a", "f-earlier"}}, "needs at least one reason"},
      {"f-clean", "cleared", {{"a", "f-earlier"}}, "not the same decision"},
      {"f-infected", "withheld", {{"x", json::array({"87-2-b-privacy"})}}, ""},
      {"f-pending", "withheld", {{"o", "HIPAA"}}, ""},
      {"f-clean", "withheld", {{"x", json::array({"87-2-b-privacy"})}, {"a", "f-earlier"}}, ""},
  };
  for (const auto& c : cases) {
    const std::string error =
        FirstError(Decide(reviewer_, c.file, c.to, "internal_pending_review", c.extra));
    if (std::string(c.error).empty()) {
      EXPECT_EQ(error, "") << c.file << " → " << c.to;
      EXPECT_EQ(Node(c.file)["state"], c.to);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.file << " → " << c.to << ": " << error;
    }
  }
  EXPECT_EQ(Node("f-clean")["exemptions"], json::array({"87-2-b-privacy"}));
  const json withheld = Events("file.withheld");
  // One event for each allowed case at the end of the table. The seeded f-earlier adds none.
  ASSERT_EQ(withheld.size(), 3u);
}

TEST_F(ReviewOpsTest, OnlyTheDeciderOrTheOfficerChangesADecision) {
  ASSERT_EQ(FirstError(Decide(reviewer_, "f-clean", "needs_redaction")), "");
  const auto other = Caller("ray", {"reviewer"});
  // Ray holds the same role as rita, so the refusal comes from who made the decision, not from the
  // role.
  EXPECT_NE(FirstError(Decide(other, "f-clean", "internal_pending_review", "needs_redaction"))
                .find("only rita or the records officer"),
            std::string::npos);
  EXPECT_EQ(FirstError(Decide(officer_, "f-clean", "internal_pending_review", "needs_redaction")),
            "");
  EXPECT_TRUE(Node("f-clean")["exemptions"].is_null());
  // A stale expected state is refused and changes nothing.
  EXPECT_NE(FirstError(Decide(reviewer_, "f-clean", "cleared", "needs_redaction"))
                .find("version conflict"),
            std::string::npos);
  // Succeeds with the default expected state, so the stale call above left the file pending.
  // Discarding is final: the next line shows that even the officer can't reopen the file.
  ASSERT_EQ(FirstError(Decide(reviewer_, "f-clean", "discarded")), "");
  EXPECT_NE(FirstError(Decide(officer_, "f-clean", "internal_pending_review", "discarded")), "");
}

TEST_F(ReviewOpsTest, RenderAddressIsShortLivedCheckedAndLogged) {
  // This service has no review-copy renderer: nothing is previewed, and a download is the
  // original, said plainly. (Stamped copies: review_copy_test.cc.)
  const std::string query =
      "mutation ($f: ID!, $k: String!) { getFileRenderUrl(fileNodeId: $f, renderKind: $k) }";
  const json preview = Run(reviewer_, query, {{"f", "f-clean"}, {"k", "preview"}});
  ASSERT_EQ(FirstError(preview), "");
  // The mutation returns its document as a JSON string inside the GraphQL answer, so it needs a
  // second parse.
  const json shown = json::parse(preview["data"]["getFileRenderUrl"].get<std::string>());
  EXPECT_FALSE(shown.contains("url"));
  EXPECT_EQ(shown["warning"], "preview-unavailable");
  // Without a preview, no storage address is requested and no view is logged.
  EXPECT_TRUE(uploads_.lifetimes.empty());
  EXPECT_EQ(Events("file.viewed").size(), 0u);

  const json answer = Run(reviewer_, query, {{"f", "f-clean"}, {"k", "download"}});
  ASSERT_EQ(FirstError(answer), "");
  const json doc = json::parse(answer["data"]["getFileRenderUrl"].get<std::string>());
  EXPECT_EQ(doc["url"], "http://objects.test/get/tenant-a/requests/req-1/files/f-clean");
  EXPECT_EQ(doc["contentType"], "application/pdf");
  EXPECT_EQ(doc["expiresIn"], 300);
  EXPECT_EQ(doc["watermarked"], false);
  EXPECT_EQ(doc["warning"], "original-file");
  ASSERT_EQ(uploads_.lifetimes.size(), 1u);
  // The lifetime given to storage must equal the expiresIn told to the caller, 300 seconds in
  // both.
  EXPECT_EQ(uploads_.lifetimes[0], std::chrono::seconds(300));
  EXPECT_EQ(Events("file.downloaded").size(), 1u);

  // An infected file is an error for both kinds, even though a preview of a clean file merely
  // answers with a warning here.
  for (const char* kind : {"preview", "download"}) {
    EXPECT_NE(FirstError(Run(reviewer_, query, {{"f", "f-infected"}, {"k", kind}})), "");
  }
  EXPECT_NE(FirstError(Run(reviewer_, query, {{"f", "f-clean"}, {"k", "raw"}})), "");
  EXPECT_NE(FirstError(Run(Caller("bob", {"rao"}, "tenant-b"), query,
                           {{"f", "f-clean"}, {"k", "download"}})),
            "");
  // A department responder sees only the files of its own department's work.
  auto parks = Caller("pam", {"dept-responder"});
  // Compared with the deptId of the file's work order, so parks is refused f-police and police is
  // let through.
  parks.dept_scope = {"parks"};
  EXPECT_NE(FirstError(Run(parks, query, {{"f", "f-police"}, {"k", "download"}})), "");
  EXPECT_NE(FirstError(Run(parks, query, {{"f", "f-police"}, {"k", "preview"}})), "");
  auto police = Caller("pol", {"dept-responder"});
  police.dept_scope = {"police"};
  EXPECT_EQ(FirstError(Run(police, query, {{"f", "f-police"}, {"k", "download"}})), "");
  // The reviewer's download and the police responder's. None of the refused requests in between
  // added one.
  EXPECT_EQ(Events("file.downloaded").size(), 2u);
}

TEST_F(ReviewOpsTest, PersonalInfoSuggestionIsStoredOpenAndReplacesTheLastOne) {
  const std::string query =
      "mutation ($f: ID!, $r: ID!) { createPiiSuggestion(requestId: $r, fileId: $f, kind: "
      "\"pii\") }";
  ASSERT_EQ(FirstError(Run(reviewer_, query, {{"f", "f-clean"}, {"r", "req-1"}})), "");
  // The same request is repeated on purpose: the second suggestion must take the first one's place
  // as the open one.
  ASSERT_EQ(FirstError(Run(reviewer_, query, {{"f", "f-clean"}, {"r", "req-1"}})), "");
  const json all = Suggestions();
  // The replaced suggestion stays in the list, just no longer open, so there are two rows and,
  // below, one open.
  ASSERT_EQ(all.size(), 2u);
  int open = 0;
  for (const auto& s : all) {
    EXPECT_EQ(s["kind"], "pii");
    EXPECT_EQ(s["targetId"], "f-clean");
    if (s["state"] != "open") continue;
    ++open;
    const json content = json::parse(s["contentJson"].get<std::string>());
    ASSERT_EQ(content["detections"].size(), 2u);
    EXPECT_EQ(content["detections"][0]["category"], "witness");
    EXPECT_EQ(content["detections"][0]["snippet"], "Jane Roe");
    EXPECT_EQ(content["detections"][1]["category"], "phone");
    EXPECT_EQ(content["detections"][1]["locator"], "line 1");
    EXPECT_EQ(json::parse(s["provenanceJson"].get<std::string>())["modelId"],
              "tavrimo-local-rules");
  }
  EXPECT_EQ(open, 1);
  EXPECT_EQ(Events("ai.suggestion_created").size(), 2u);

  // The wrong request, a file without text yet, another agency, a weaker role.
  EXPECT_NE(FirstError(Run(reviewer_, query, {{"f", "f-clean"}, {"r", "req-2"}})), "");
  EXPECT_NE(FirstError(Run(reviewer_, query, {{"f", "f-pending"}, {"r", "req-1"}}))
                .find("text isn't ready"),
            std::string::npos);
  EXPECT_NE(FirstError(
                Run(Caller("bob", {"rao"}, "tenant-b"), query, {{"f", "f-clean"}, {"r", "req-1"}})),
            "");
  EXPECT_NE(FirstError(Run(clerk_, query, {{"f", "f-clean"}, {"r", "req-1"}})), "");
}

// Bob is the officer of his own agency and req-b exists there, so neither role nor request
// explains the refusal. The file id matches nothing, yet the error is about the switch, so the
// switch is checked before the file is looked up.
TEST_F(ReviewOpsTest, SuggestionsNeedTheAgencySwitch) {
  Seed("Request", "tenant-b", {{"id", "req-b"}});
  const std::string query =
      "mutation ($f: ID!, $r: ID!) { createPiiSuggestion(requestId: $r, fileId: $f, kind: "
      "\"pii\") }";
  EXPECT_NE(FirstError(
                Run(Caller("bob", {"rao"}, "tenant-b"), query, {{"f", "anything"}, {"r", "req-b"}}))
                .find("turned off"),
            std::string::npos);
}

TEST_F(ReviewOpsTest, ExemptionSuggestionCitesOfferedCandidatesAndIsDismissedOnce) {
  // Four candidates, two usable. The entry with an empty label and the bare number 42 are dropped
  // without failing the call, which leaves the privacy and law enforcement entries in the order
  // offered.
  const json candidates = json::array(
      {{{"id", "87-2-b-privacy"}, {"label", "Privacy"}, {"citation", "POL §87(2)(b); §89(2)"}},
       {{"id", "87-2-e-law-enforcement"},
        {"label", "Law enforcement"},
        {"citation", "POL §87(2)(e)"}},
       {{"id", "broken"}, {"label", ""}, {"citation", "x"}},
       42});
  const std::string query =
      "mutation ($f: ID!, $r: ID!, $c: AWSJSON!) { createExemptionSuggestion(requestId: $r, "
      "fileId: $f, candidatesJson: $c, kind: \"exemption\") }";
  ASSERT_EQ(FirstError(Run(reviewer_, query,
                           {{"f", "f-clean"}, {"r", "req-1"}, {"c", candidates.dump()}})),
            "");
  // Valid JSON that isn't an array is refused outright, and the single row counted below shows it
  // stored nothing.
  EXPECT_NE(FirstError(Run(reviewer_, query, {{"f", "f-clean"}, {"r", "req-1"}, {"c", "{}"}})), "");
  const json all = Suggestions();
  ASSERT_EQ(all.size(), 1u);
  const json content = json::parse(all[0]["contentJson"].get<std::string>());
  ASSERT_EQ(content["exemptions"].size(), 2u);
  EXPECT_EQ(content["exemptions"][0]["id"], "87-2-b-privacy");
  EXPECT_EQ(content["exemptions"][1]["id"], "87-2-e-law-enforcement");

  const std::string decide =
      "mutation ($s: ID!, $d: String!) { decideSuggestion(suggestionId: $s, decision: $d) }";
  const std::string id = all[0]["id"];
  // An unknown decision and a caller from another agency are both refused and must leave the
  // suggestion open, or the dismissal below would fail.
  EXPECT_NE(FirstError(Run(reviewer_, decide, {{"s", id}, {"d", "maybe"}})), "");
  EXPECT_NE(
      FirstError(Run(Caller("bob", {"rao"}, "tenant-b"), decide, {{"s", id}, {"d", "dismissed"}})),
      "");
  ASSERT_EQ(FirstError(Run(reviewer_, decide, {{"s", id}, {"d", "dismissed"}})), "");
  EXPECT_EQ(Suggestions()[0]["state"], "dismissed");
  // A decided suggestion can't be decided again, even by the officer and with a different
  // decision. The single event below confirms that the dismissal was logged once.
  EXPECT_NE(FirstError(Run(officer_, decide, {{"s", id}, {"d", "accepted"}})).find("already"),
            std::string::npos);
  EXPECT_EQ(Events("ai.suggestion_dismissed").size(), 1u);
}

}  // namespace
}  // namespace tavrimo::testing
