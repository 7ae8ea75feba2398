// Release packages, requester links, appeal requeue and guest links for outside appeals
// officers: what may enter a package, that a link opens only with its exact secrets and only
// while live, that secrets never reach the database in the clear, and that another agency or a
// weaker role gets nothing.

#include "ops/release/release_ops.h"

#include <gtest/gtest.h>

#include <regex>

#include "app/stored_object_reader.h"
#include "desk_services_fixture.h"
#include "redacted_copy_bytes.h"
#include "redaction/page_picture_pdf.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

constexpr const char* kAssemble =
    "mutation ($r: ID!, $f: [ID!]!, $fee: ID, $to: String, $ap: ID, $of: ID) { "
    "assembleReleasePackage(requestId: $r, fileIds: $f, feeId: $fee, deliveredTo: $to, "
    "correctingAppealId: $ap, correctedReleaseOf: $of) }";
constexpr const char* kMarkSent =
    "mutation ($id: ID!, $to: String) { markReleaseSent(releaseId: $id, deliveredTo: $to) }";
constexpr const char* kSendLink =
    "mutation ($id: ID!, $e: String!) { sendReleaseLink(op: \"issue\", releaseId: $id, email: "
    "$e) }";
constexpr const char* kReview =
    "mutation ($t: String!, $k: String!) { getReleaseReview(op: \"view\", token: $t, "
    "redeemSecret: $k) }";
constexpr const char* kDownload = "mutation ($id: ID!) { getReleaseDownloadUrl(releaseId: $id) }";
constexpr const char* kPublish =
    "mutation ($id: ID!, $p: Boolean!) { publishToLibrary(releaseId: $id, publish: $p) }";
constexpr const char* kRevoke =
    "mutation ($op: String!, $id: ID!) { revokeMagicLink(op: $op, sessionId: $id) }";
constexpr const char* kRequeue =
    "mutation ($a: ID!, $f: ID!) { requeueOnAppeal(appealId: $a, fileId: $f) }";
constexpr const char* kIssueGuest =
    "mutation ($a: ID!, $e: String!) { issueMagicLink(appealId: $a, email: $e) }";
constexpr const char* kGuest =
    "mutation ($op: String!, $t: String, $k: String, $d: String, $ph: String, $c: String, "
    "$kind: String, $why: String, $on: AWSDate) { magicLinkGuest(op: $op, token: $t, "
    "redeemSecret: $k, deviceSecret: $d, phase: $ph, reconfirmCode: $c, determinationKind: "
    "$kind, determinationReason: $why, determinedAt: $on) }";

const std::string kDeviceA(43, 'A');
const std::string kDeviceB(43, 'B');

class ReleaseOpsTest : public DeskServicesFixture {
 protected:
  void SetUp() override {
    DeskServicesFixture::SetUp();
    app::OptionalServices optional{&letters_, ocr_.get(), nullptr};
    optional.link_base_url = "https://records.example.gov";
    stored_ = std::make_unique<app::ObjectStoreReader>(objects_);
    optional.stored_objects = stored_.get();
    service_ = std::make_unique<app::DataService>(*store_, reads_, desk_, optional);
    request_ = Seed("tenant-a", "Request",
                    {{"displayId", "REQ-2026-0001"},
                     {"requesterName", "Jane Roe"},
                     {"requesterEmail", "jane@example.org"},
                     {"arrivalAt", "2026-03-02T15:00:00Z"},
                     {"status", "assembling"}});
    other_request_ = Seed("tenant-a", "Request", {{"displayId", "REQ-2026-0002"}});
    cleared_ = File(request_, "minutes.pdf", "cleared");
    redacted_ =
        File(request_, "report-redacted.pdf", "redacted", {{"pairedOriginalId", "original-1"}});
    // A copy as the server keeps it: rebuilt from its page pictures.
    redaction::PagePicture page;
    page.width = page.height = 2;
    page.rgb = std::string(12, '\x40');
    page.width_points = 612;
    page.height_points = 792;
    auto rebuilt = redaction::WritePicturePdf({page});
    ASSERT_TRUE(rebuilt.ok());
    StoreCopyBytes(redacted_, *rebuilt);
  }

  /// Stores `bytes` as the copy's content and records their SHA-256 on it, as a paired copy has.
  void StoreCopyBytes(const std::string& copy_id, const std::string& bytes) {
    ASSERT_TRUE(objects_
                    ->Put("tenant-a", "requests/" + request_ + "/files/" + copy_id, bytes,
                          "application/pdf")
                    .ok());
    Patch("tenant-a", "FileNode", {{"id", copy_id}, {"contentHash", Sha256Hex(bytes)}});
  }

  std::string Seed(const std::string& tenant, const std::string& model, json record) {
    auto made = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel(model), tenant, record);
    });
    EXPECT_TRUE(made.ok()) << made.error().message;
    return made.ok() ? made->value("id", "") : "";
  }

  void Patch(const std::string& tenant, const std::string& model, json changes) {
    auto done = store_->With([&](store::ModelStore& models) {
      return models.Update(*models.schema().FindModel(model), tenant, changes);
    });
    ASSERT_TRUE(done.ok()) << done.error().message;
  }

  json Record(const std::string& tenant, const std::string& model, const std::string& id) {
    auto got = store_->With([&](store::ModelStore& models) -> Result<json> {
      auto row = models.Get(*models.schema().FindModel(model), tenant, id);
      if (!row) return row.error();
      return row->value_or(json(nullptr));
    });
    EXPECT_TRUE(got.ok());
    return got.ok() ? *got : json(nullptr);
  }

  std::string File(const std::string& request, const std::string& name, const std::string& state,
                   json extra = json::object(), const std::string& tenant = "tenant-a") {
    json record = {{"requestId", request},
                   {"name", name},
                   {"state", state},
                   {"contentType", "application/pdf"},
                   {"contentHash", Hash(name)},
                   {"scanState", "clean"}};
    if (extra.is_object()) record.update(extra);
    return Seed(tenant, "FileNode", record);
  }

  static std::string Hash(const std::string& name) {
    return std::string(64 - std::min<std::size_t>(name.size(), 60), 'a') + name.substr(0, 60);
  }

  json Assemble(const ops::CallContext& who, json vars) {
    return Run(who, kAssemble, std::move(vars));
  }

  std::string AssembleOk(const std::vector<std::string>& files) {
    auto answer = Assemble(alice_, {{"r", request_}, {"f", files}});
    EXPECT_FALSE(answer.contains("errors")) << answer.dump();
    return json::parse(answer["data"]["assembleReleasePackage"].get<std::string>())["id"];
  }

  /// The `s` and `k` of the last link mailed.
  std::pair<std::string, std::string> LastLink() {
    EXPECT_FALSE(letters_.delivered.empty());
    std::smatch m;
    const std::string body = letters_.delivered.back().body;
    EXPECT_TRUE(
        std::regex_search(body, m, std::regex(R"(\?s=([A-Za-z0-9_-]+)&k=([A-Za-z0-9_-]+))")))
        << body;
    return {m[1], m[2]};
  }

  std::string LastCode() {
    std::smatch m;
    const std::string body = letters_.delivered.back().body;
    EXPECT_TRUE(std::regex_search(body, m, std::regex(R"(\b(\d{6})\b)"))) << body;
    return m[1];
  }

  json Review(const std::string& token, const std::string& secret) {
    return Run(public_, kReview, {{"t", token}, {"k", secret}});
  }

  json Guest(json vars) {
    auto answer = Run(public_, kGuest, vars);
    if (answer.contains("errors")) return {{"error", FirstError(answer)}};
    return json::parse(answer["data"]["magicLinkGuest"].get<std::string>());
  }

  ops::CallContext Role(const std::string& role) {
    ops::CallContext who = alice_;
    who.user_id = role;
    who.roles = {role};
    return who;
  }

  ReadingUploads reads_;
  std::unique_ptr<app::ObjectStoreReader> stored_;
  std::string request_, other_request_, cleared_, redacted_;
};

TEST_F(ReleaseOpsTest, OnlyReleasableFilesOfTheRequestEnterAPackage) {
  const std::string other_agency = File("req-b", "b.pdf", "cleared", {}, "tenant-b");
  const struct {
    const char* what;
    std::string file;
  } refused[] = {
      {"pending review", File(request_, "pending.pdf", "internal_pending_review")},
      {"withheld", File(request_, "withheld.pdf", "withheld")},
      {"locked original",
       File(request_, "orig.pdf", "locked_internal", {{"pairedRedactedId", redacted_}})},
      {"cleared original with a copy",
       File(request_, "o2.pdf", "cleared", {{"pairedRedactedId", redacted_}})},
      {"infected", File(request_, "virus.pdf", "cleared", {{"scanState", "infected"}})},
      {"still scanning", File(request_, "scan.pdf", "cleared", {{"scanState", "pending"}})},
      {"discarded", File(request_, "gone.pdf", "discarded")},
      {"redacted copy without original", File(request_, "r2.pdf", "redacted")},
      {"another request", File(other_request_, "else.pdf", "cleared")},
      {"another agency", other_agency},
      {"unknown id", "no-such-file"},
  };
  for (const auto& c : refused) {
    auto answer = Assemble(alice_, {{"r", request_}, {"f", {cleared_, c.file}}});
    EXPECT_FALSE(FirstError(answer).empty()) << c.what << ": " << answer.dump();
  }
  EXPECT_NE(FirstError(Assemble(alice_, {{"r", request_}, {"f", json::array()}})), "");

  auto made = Assemble(
      alice_,
      {{"r", request_}, {"f", {cleared_, redacted_, cleared_}}, {"to", "  jane@example.org "}});
  ASSERT_FALSE(made.contains("errors")) << made.dump();
  const json package = json::parse(made["data"]["assembleReleasePackage"].get<std::string>());
  EXPECT_EQ(package["status"], "assembled");
  EXPECT_EQ(package["fileCount"], 2);
  EXPECT_EQ(package["deliveredTo"], "jane@example.org");
}

TEST_F(ReleaseOpsTest, FeeAndCorrectionMustBelongToTheRequest) {
  const std::string fee = Seed("tenant-a", "Fee", {{"requestId", request_}, {"amountCents", 500}});
  const std::string foreign_fee =
      Seed("tenant-a", "Fee", {{"requestId", other_request_}, {"amountCents", 500}});
  const std::string bob_fee = Seed("tenant-b", "Fee", {{"requestId", "x"}, {"amountCents", 1}});
  EXPECT_EQ(FirstError(Assemble(alice_, {{"r", request_}, {"f", {cleared_}}, {"fee", fee}})), "");
  EXPECT_NE(
      FirstError(Assemble(alice_, {{"r", request_}, {"f", {cleared_}}, {"fee", foreign_fee}})), "");
  EXPECT_NE(FirstError(Assemble(alice_, {{"r", request_}, {"f", {cleared_}}, {"fee", bob_fee}})),
            "");

  const std::string first = AssembleOk({cleared_});
  const std::string affirmed =
      Seed("tenant-a", "Appeal",
           {{"requestId", request_}, {"status", "determined"}, {"determinationKind", "affirmed"}});
  const std::string reversed =
      Seed("tenant-a", "Appeal",
           {{"requestId", request_}, {"status", "determined"}, {"determinationKind", "reversed"}});
  EXPECT_NE(FirstError(Assemble(alice_, {{"r", request_}, {"f", {cleared_}}, {"ap", affirmed}})),
            "");
  EXPECT_NE(FirstError(Assemble(alice_, {{"r", request_}, {"f", {cleared_}}, {"of", first}})), "")
      << "correctedReleaseOf alone";
  EXPECT_EQ(FirstError(Assemble(
                alice_, {{"r", request_}, {"f", {cleared_}}, {"ap", reversed}, {"of", first}})),
            "");
}

TEST_F(ReleaseOpsTest, RedactedCopiesPassTheCopyCheckAtEveryAssembly) {
  ops::OpRegistry registry;
  int asked = 0;
  ops::RegisterReleasePackageOps(
      registry, [&](ops::OpEnv&, ops::StoredObjectReader*, const json& copy) -> Status {
        ++asked;
        if (copy.value("name", "") == "report-redacted.pdf")
          return Error::InvalidArgument("black-out areas still carry text");
        return Status::Ok();
      });
  ops::OpServices services{reads_, letters_, *ocr_};
  auto run = [&](const std::vector<std::string>& files) {
    ops::StagedEnv env{alice_, services, [&](const ops::StoreStep& step) {
                         return store_->With([&](store::ModelStore& models) -> Result<json> {
                           std::vector<json> desk;
                           ops::OpEnv op{models, alice_, reads_, desk};
                           return step(op);
                         });
                       }};
    return registry.Find("assembleReleasePackage")
        ->staged(env, {{"requestId", request_}, {"fileIds", files}});
  };
  auto refused = run({cleared_, redacted_});
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("black-out areas still carry text"), std::string::npos);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(run({cleared_}).ok());
  EXPECT_EQ(asked, 1) << "a cleared file needs no copy check";
}

TEST_F(ReleaseOpsTest, MailedLinkDeliversTheFrozenFilesAndCountsDownloads) {
  const std::string id = AssembleOk({cleared_, redacted_});
  EXPECT_NE(FirstError(Run(alice_, kSendLink, {{"id", id}, {"e", "jane@example.org"}})), "")
      << "a magic link needs a sent package";
  Ok(alice_, kMarkSent, "markReleaseSent", {{"id", id}, {"to", "jane@example.org"}});
  ASSERT_EQ(letters_.delivered.size(), 1u);
  EXPECT_EQ(letters_.delivered[0].to_email, "jane@example.org");
  EXPECT_EQ(Record("tenant-a", "ReleasePackage", id)["status"], "sent");

  Ok(alice_, kSendLink, "sendReleaseLink", {{"id", id}, {"e", "jane@example.org"}});
  const auto [token, secret] = LastLink();
  EXPECT_GE(token.size(), 22u);  // at least 128 bits each
  EXPECT_GE(secret.size(), 22u);
  EXPECT_NE(letters_.delivered.back().body.find("https://records.example.gov/app/release-review?"),
            std::string::npos);

  // Neither secret is stored in the clear anywhere.
  auto leaked = store_->With([&](store::ModelStore& models) -> Result<json> {
    auto rows = models.db().Query("SELECT * FROM release_links");
    if (!rows) return rows.error();
    for (const auto& row : *rows)
      for (const auto& v : row)
        if (const auto* t = std::get_if<std::string>(&v); t && (*t == token || *t == secret))
          return json(true);
    return json(false);
  });
  ASSERT_TRUE(leaked.ok());
  EXPECT_FALSE(*leaked);

  auto opened = Run(public_, kReview, {{"t", token}, {"k", secret}});
  ASSERT_FALSE(opened.contains("errors")) << opened.dump();
  const json review = json::parse(opened["data"]["getReleaseReview"].get<std::string>());
  EXPECT_TRUE(review["ready"]);
  ASSERT_EQ(review["files"].size(), 2u);
  EXPECT_EQ(review["files"][0]["name"], "minutes.pdf");
  EXPECT_NE(review["files"][0]["url"].get<std::string>().find("http://objects.test/get/tenant-a/"),
            std::string::npos);
  Review(token, secret);
  const json package = Record("tenant-a", "ReleasePackage", id);
  EXPECT_EQ(package["status"], "downloaded");
  EXPECT_EQ(package["downloadCount"], 2);
  EXPECT_TRUE(package["lastDownloadedAt"].is_string());

  // A file changed or reopened after assembly is not delivered in its place.
  Patch("tenant-a", "FileNode", {{"id", cleared_}, {"contentHash", std::string(64, 'f')}});
  auto after = json::parse(Review(token, secret)["data"]["getReleaseReview"].get<std::string>());
  ASSERT_EQ(after["files"].size(), 1u);
  EXPECT_EQ(after["files"][0]["fileId"], redacted_);
  Patch("tenant-a", "FileNode", {{"id", redacted_}, {"state", "internal_pending_review"}});
  after = json::parse(Review(token, secret)["data"]["getReleaseReview"].get<std::string>());
  EXPECT_FALSE(after["ready"]);
  EXPECT_TRUE(after["files"].empty());
}

TEST_F(ReleaseOpsTest, WrongExpiredOrRevokedLinksOpenNothing) {
  const std::string id = AssembleOk({cleared_});
  Ok(alice_, kMarkSent, "markReleaseSent", {{"id", id}});
  Ok(alice_, kSendLink, "sendReleaseLink", {{"id", id}, {"e", "jane@example.org"}});
  const auto [token, secret] = LastLink();
  std::string flipped = secret;
  flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
  const std::vector<std::pair<std::string, std::string>> wrong = {
      {token, flipped},
      {secret, token},
      {token, ""},
      {"", secret},
      {token, secret + "x"},
      {token, std::string(100000, 'A')},
      {"s p a c e s", secret},
      {token, "k\r\nX-Bad: 1"},
  };
  for (const auto& [t, k] : wrong) {
    auto answer = Review(t, k);
    EXPECT_EQ(FirstError(answer), "link unavailable")
        << t.substr(0, 20) << " / " << k.substr(0, 20);
  }
  EXPECT_FALSE(Review(token, secret).contains("errors"));

  auto expire = store_->With([&](store::ModelStore& models) -> Result<json> {
    if (auto s = models.db().Exec("UPDATE release_links SET expires_at = 1"); !s) return s.error();
    return json(true);
  });
  ASSERT_TRUE(expire.ok());
  EXPECT_EQ(FirstError(Review(token, secret)), "link unavailable");

  Ok(alice_, kSendLink, "sendReleaseLink", {{"id", id}, {"e", "jane@example.org"}});
  const auto [token2, secret2] = LastLink();
  EXPECT_FALSE(Review(token2, secret2).contains("errors"));
  EXPECT_NE(FirstError(Run(bob_, kRevoke, {{"op", "revoke-release"}, {"id", id}})), "");
  Ok(alice_, kRevoke, "revokeMagicLink", {{"op", "revoke-release"}, {"id", id}});
  EXPECT_EQ(FirstError(Review(token2, secret2)), "link unavailable");
  EXPECT_EQ(Record("tenant-a", "ReleasePackage", id)["status"], "revoked");
  EXPECT_NE(FirstError(Run(alice_, kSendLink, {{"id", id}, {"e", "jane@example.org"}})), "");
  EXPECT_NE(FirstError(Run(alice_, kDownload, {{"id", id}})), "");
}

TEST_F(ReleaseOpsTest, OtherAgenciesAndWeakerRolesGetNothing) {
  const std::string id = AssembleOk({cleared_});
  const std::vector<std::pair<const char*, json>> calls = {
      {kAssemble, {{"r", request_}, {"f", {cleared_}}}},
      {kMarkSent, {{"id", id}}},
      {kSendLink, {{"id", id}, {"e", "x@example.org"}}},
      {kDownload, {{"id", id}}},
      {kPublish, {{"id", id}, {"p", true}}},
      {kRevoke, {{"op", "revoke-release"}, {"id", id}}},
  };
  for (const auto& who : {bob_, Role("dept-responder"), Role("auditor"), Role("intake-clerk")}) {
    for (const auto& [query, vars] : calls) {
      EXPECT_NE(FirstError(Run(who, query, vars)), "") << who.user_id << ": " << query;
    }
  }
  EXPECT_EQ(Record("tenant-a", "ReleasePackage", id)["status"], "assembled");
  // Packages change only through the operations above.
  EXPECT_NE(FirstError(Run(alice_,
                           "mutation ($id: ID!) { updateReleasePackage(input: {id: $id, status: "
                           "\"downloaded\"}) { id } }",
                           {{"id", id}})),
            "");
}

TEST_F(ReleaseOpsTest, StaffDownloadAndReadingRoom) {
  const std::string id = AssembleOk({cleared_, redacted_});
  EXPECT_NE(FirstError(Run(alice_, kPublish, {{"id", id}, {"p", true}})), "") << "never sent";
  Ok(alice_, kMarkSent, "markReleaseSent", {{"id", id}, {"to", "front desk, by hand"}});
  EXPECT_TRUE(letters_.delivered.empty()) << "no e-mail address, no mail";
  Ok(alice_, kPublish, "publishToLibrary", {{"id", id}, {"p", true}});
  EXPECT_EQ(Record("tenant-a", "ReleasePackage", id)["publishedToLibrary"], true);
  Patch("tenant-a", "FileNode", {{"id", redacted_}, {"scanState", "infected"}});
  const json urls =
      json::parse(Ok(alice_, kDownload, "getReleaseDownloadUrl", {{"id", id}}).get<std::string>());
  ASSERT_EQ(urls["urls"].size(), 1u);
  EXPECT_EQ(urls["urls"][0]["fileId"], cleared_);
  EXPECT_EQ(urls["withheld"][0]["fileId"], redacted_);
  EXPECT_EQ(Record("tenant-a", "ReleasePackage", id)["downloadCount"], 0)
      << "staff fetching the files is not the requester downloading them";
}

TEST_F(ReleaseOpsTest, AppealWonByRequesterReopensDecidedFiles) {
  const std::string withheld = File(request_, "withheld.pdf", "withheld");
  const std::string pending = File(request_, "pending.pdf", "internal_pending_review");
  const std::string elsewhere = File(other_request_, "else.pdf", "cleared");
  const std::string affirmed =
      Seed("tenant-a", "Appeal",
           {{"requestId", request_}, {"status", "determined"}, {"determinationKind", "affirmed"}});
  const std::string open =
      Seed("tenant-a", "Appeal", {{"requestId", request_}, {"status", "received"}});
  const std::string won =
      Seed("tenant-a", "Appeal",
           {{"requestId", request_}, {"status", "determined"}, {"determinationKind", "partial"}});
  EXPECT_NE(FirstError(Run(alice_, kRequeue, {{"a", affirmed}, {"f", cleared_}})), "");
  EXPECT_NE(FirstError(Run(alice_, kRequeue, {{"a", open}, {"f", cleared_}})), "");
  EXPECT_NE(FirstError(Run(alice_, kRequeue, {{"a", won}, {"f", pending}})), "");
  EXPECT_NE(FirstError(Run(alice_, kRequeue, {{"a", won}, {"f", elsewhere}})), "");
  EXPECT_NE(FirstError(Run(bob_, kRequeue, {{"a", won}, {"f", cleared_}})), "");
  EXPECT_NE(FirstError(Run(Role("dept-responder"), kRequeue, {{"a", won}, {"f", cleared_}})), "");
  for (const auto& f : {cleared_, withheld, cleared_}) {
    EXPECT_EQ(FirstError(Run(Role("appeals-officer"), kRequeue, {{"a", won}, {"f", f}})), "");
  }
  const json file = Record("tenant-a", "FileNode", withheld);
  EXPECT_EQ(file["state"], "internal_pending_review");
  EXPECT_EQ(file["reopenedByAppealId"], won);
}

class GuestLinkTest : public ReleaseOpsTest {
 protected:
  void SetUp() override {
    ReleaseOpsTest::SetUp();
    appeal_ = Seed("tenant-a", "Appeal",
                   {{"requestId", request_},
                    {"status", "received"},
                    {"contested", "denial"},
                    {"receivedAt", "2026-04-01"}});
    File(request_, "withheld.pdf", "withheld", {{"exemptions", {"87-2-b"}}});
    Ok(alice_, kIssueGuest, "issueMagicLink", {{"a", appeal_}, {"e", "officer@example.net"}});
    std::tie(session_, secret_) = LastLink();
    EXPECT_NE(letters_.delivered.back().body.find("/app/guest/appeal?s="), std::string::npos);
  }

  json Redeem(const std::string& device, json extra = json::object()) {
    json vars = {{"op", "redeem"}, {"t", session_}, {"k", secret_}, {"d", device}};
    vars.update(extra);
    return Guest(vars);
  }

  std::string appeal_, session_, secret_;
};

TEST_F(GuestLinkTest, FirstBrowserBindsOthersNeedTheMailedCode) {
  const json first = Redeem(kDeviceA);
  ASSERT_EQ(first["result"], "open") << first.dump();
  const json read = Guest({{"op", "getAppeal"}, {"t", first["token"]}, {"d", kDeviceA}});
  EXPECT_EQ(read["appeal"]["id"], appeal_);
  EXPECT_EQ(read["request"]["displayId"], "REQ-2026-0001");
  EXPECT_EQ(read["files"].size(), 3u);
  EXPECT_EQ(Guest({{"op", "getAppeal"}, {"t", first["token"]}, {"d", kDeviceB}})["result"],
            "denied")
      << "a session token works only with its own browser";
  EXPECT_EQ(Redeem(kDeviceA)["result"], "open") << "the bound browser reopens freely";

  const std::size_t mails = letters_.delivered.size();
  EXPECT_EQ(Redeem(kDeviceB)["result"], "reconfirm-required");
  ASSERT_EQ(letters_.delivered.size(), mails + 1);
  EXPECT_EQ(letters_.delivered.back().to_email, "officer@example.net");
  const std::string code = LastCode();
  EXPECT_EQ(Redeem(kDeviceB)["result"], "reconfirm-required");
  EXPECT_EQ(letters_.delivered.size(), mails + 1) << "a live code is not mailed again";
  const std::string wrong = code == "000000" ? "111111" : "000000";
  EXPECT_EQ(Redeem(kDeviceB, {{"ph", "confirm-device"}, {"c", wrong}})["result"],
            "reconfirm-required");
  EXPECT_EQ(Redeem(kDeviceB, {{"ph", "confirm-device"}, {"c", code}})["result"], "open");
  EXPECT_EQ(Redeem(kDeviceB, {{"ph", "confirm-device"}, {"c", code}})["result"], "open")
      << "now bound: no code needed";

  EXPECT_EQ(Redeem(kDeviceA, {{"k", secret_.substr(1)}})["result"], "denied");
  EXPECT_EQ(Redeem(kDeviceA, {{"t", "unknown-session-id-000"}})["result"], "denied");
  EXPECT_EQ(Redeem("short")["result"], "denied");
}

TEST_F(GuestLinkTest, CodesAllowFewTries) {
  ASSERT_EQ(Redeem(kDeviceA)["result"], "open");
  ASSERT_EQ(Redeem(kDeviceB)["result"], "reconfirm-required");
  const std::string code = LastCode();
  const std::string wrong = code == "000000" ? "111111" : "000000";
  for (int i = 0; i < 5; ++i) Redeem(kDeviceB, {{"ph", "confirm-device"}, {"c", wrong}});
  EXPECT_NE(Redeem(kDeviceB, {{"ph", "confirm-device"}, {"c", code}})["result"], "open")
      << "the right code after five wrong tries is too late";
}

TEST_F(GuestLinkTest, DeterminationNeedsItsOwnCodeAndReopensFiles) {
  const json opened = Redeem(kDeviceA);
  const std::string token = opened["token"];
  json submit = {{"op", "determine"},  {"t", token},         {"d", kDeviceA},
                 {"ph", "submit"},     {"kind", "reversed"}, {"why", "  The records are public.  "},
                 {"on", "2026-04-08"}, {"c", "123456"}};
  EXPECT_NE(Guest(submit).value("result", ""), "determined") << "no code requested yet";
  json blank = submit;
  blank["why"] = "   ";
  EXPECT_EQ(Guest(blank)["error"], "The law requires you to explain your decision in writing.");

  EXPECT_EQ(
      Guest({{"op", "determine"}, {"t", token}, {"d", kDeviceA}, {"ph", "request-code"}})["result"],
      "code-sent");
  submit["c"] = LastCode();
  const json done = Guest(submit);
  ASSERT_EQ(done["result"], "determined") << done.dump();
  const json appeal = Record("tenant-a", "Appeal", appeal_);
  EXPECT_EQ(appeal["status"], "determined");
  EXPECT_EQ(appeal["determinationKind"], "reversed");
  EXPECT_EQ(appeal["determinationReason"], "The records are public.");
  const json request = Record("tenant-a", "Request", request_);
  EXPECT_NE(request["clockEventsJson"].get<std::string>().find("appeal-determined"),
            std::string::npos);
  EXPECT_EQ(Record("tenant-a", "FileNode", cleared_)["state"], "internal_pending_review");
  EXPECT_EQ(Record("tenant-a", "FileNode", cleared_)["reopenedByAppealId"], appeal_);
  EXPECT_NE(Guest(submit).value("result", ""), "determined") << "a code is used once";
  // The outside officer's decision answers the request and reaches the requester, once.
  EXPECT_EQ(request["status"], "responded");
  const auto decisions = std::count_if(
      letters_.delivered.begin(), letters_.delivered.end(), [](const ops::OutgoingLetter& m) {
        return m.to_email == "jane@example.org" &&
               m.body.find("The records are public.") != std::string::npos;
      });
  EXPECT_EQ(decisions, 1);
}

TEST_F(GuestLinkTest, DecisionDatesMustBeRealAndPossible) {
  const json opened = Redeem(kDeviceA);
  const std::string token = opened["token"];
  ASSERT_EQ(
      Guest({{"op", "determine"}, {"t", token}, {"d", kDeviceA}, {"ph", "request-code"}})["result"],
      "code-sent");
  json submit = {{"op", "determine"}, {"t", token},         {"d", kDeviceA},
                 {"ph", "submit"},    {"kind", "affirmed"}, {"why", "Exempt as found."},
                 {"c", LastCode()}};
  // The request arrived on 2026-03-02.
  for (const char* date : {"2026-02-31", "9999-12-31", "1900-01-01", "2026-03-01", "2026-4-08",
                           "2026-04-08T00:00:00Z"}) {
    json bad = submit;
    bad["on"] = date;
    EXPECT_FALSE(Guest(bad).value("error", "").empty()) << date;
  }
  EXPECT_EQ(Record("tenant-a", "Appeal", appeal_)["status"], "received");
  EXPECT_EQ(
      Record("tenant-a", "Request", request_)["clockEventsJson"].dump().find("appeal-determined"),
      std::string::npos)
      << "nothing reached the clock";
  submit["on"] = "2026-04-08";
  EXPECT_EQ(Guest(submit)["result"], "determined") << "the code was not spent on a refused date";
}

TEST_F(GuestLinkTest, RevokedLinkStopsAtOnce) {
  const json opened = Redeem(kDeviceA);
  ASSERT_EQ(opened["result"], "open");
  EXPECT_EQ(Record("tenant-a", "MagicLinkSession", session_)["status"], "bound");
  EXPECT_NE(FirstError(Run(bob_, kRevoke, {{"op", "revoke"}, {"id", session_}})), "");
  EXPECT_NE(FirstError(Run(Role("reviewer"), kRevoke, {{"op", "revoke"}, {"id", session_}})), "");
  Ok(alice_, kRevoke, "revokeMagicLink", {{"op", "revoke"}, {"id", session_}});
  EXPECT_EQ(Guest({{"op", "getAppeal"}, {"t", opened["token"]}, {"d", kDeviceA}})["result"],
            "denied");
  EXPECT_EQ(Redeem(kDeviceA)["result"], "denied");
  // The record cannot be switched back on from outside the operation.
  EXPECT_NE(FirstError(Run(alice_,
                           "mutation ($id: ID!) { updateMagicLinkSession(input: {id: $id, "
                           "status: \"issued\"}) { id } }",
                           {{"id", session_}})),
            "");
  EXPECT_NE(FirstError(Run(bob_, kIssueGuest, {{"a", appeal_}, {"e", "x@example.net"}})), "");
  EXPECT_NE(
      FirstError(Run(alice_, kIssueGuest, {{"a", appeal_}, {"e", "x@example.net\r\nBcc: y"}})), "");
}

}  // namespace
}  // namespace tavrimo::testing
