// Without virus signatures nothing is scanned: administrators see a standing notice on the desk,
// and a file that was never scanned leaves in a release package only on an explicit
// confirmation that the audit trail keeps.

#include <gtest/gtest.h>

#include "desk_services_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Runs release assembly and the announcements query against a data service, then reads the audit
// events straight from the store to see what was recorded. SetUp replaces the fixture's service
// with one that is given a reason for scanning being off, and seeds a request with one clean and
// one skipped file. The outcome of assembly turns on each file's scanState and the confirmation
// flag, while the notice turns on that reason and the caller's roles.
constexpr const char* kAssemble =
    "mutation ($r: ID!, $f: [ID!]!, $u: Boolean) { assembleReleasePackage(requestId: $r, "
    "fileIds: $f, releaseUnscanned: $u) }";
constexpr const char* kAnnouncements = "query { listActiveAnnouncements }";

class UnscannedReleaseTest : public DeskServicesFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first because the lines below use its store_, uploads_, desk_ and
    // ocr_.
    DeskServicesFixture::SetUp();
    app::OptionalServices optional{&letters_, ocr_.get(), nullptr};
    // This text is carried into the notice's message, where the second test looks for part of it.
    optional.virus_scanning_off = "no virus signatures were found in /var/lib/clamav";
    service_ = std::make_unique<app::DataService>(*store_, uploads_, desk_, optional);
    // The request is seeded before the files, because File copies request_ into each node.
    request_ = Seed("Request", {{"requesterName", "Jane Roe"}, {"status", "assembling"}});
    scanned_ = File("scanned.pdf", "clean");
    unscanned_ = File("unscanned.pdf", "skipped");
  }

  std::string Seed(const std::string& model, json record) {
    auto made = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel(model), "tenant-a", record);
    });
    EXPECT_TRUE(made.ok()) << made.error().message;
    return made.ok() ? made->value("id", "") : "";
  }

  std::string File(const std::string& name, const std::string& scan) {
    // 60 letters plus the first four of the name make 64 characters, the length of a SHA-256
    // digest in hex. The endings "scan" and "unsc" keep the two files' hashes apart.
    return Seed("FileNode", {{"requestId", request_},
                             {"name", name},
                             {"state", "cleared"},
                             {"contentType", "application/pdf"},
                             {"contentHash", std::string(60, 'a') + name.substr(0, 4)},
                             {"scanState", scan}});
  }

  std::vector<json> AssembledEvents() {
    auto page = store_->With([&](store::ModelStore& models) {
      store::ListRequest request;
      request.model = models.schema().FindModel("Event");
      // Only one page is read, so it is asked for at the largest size, and events of other types
      // are dropped afterwards.
      request.limit = store::kMaxListLimit;
      return models.List("tenant-a", request);
    });
    EXPECT_TRUE(page.ok());
    std::vector<json> out;
    if (!page.ok()) return out;
    for (const auto& e : page->items) {
      if (e.value("type", "") == "release.assembled")
        out.push_back(json::parse(e.value("payloadJson", "{}")));
    }
    return out;
  }

  std::string request_, scanned_, unscanned_;
};

TEST_F(UnscannedReleaseTest, AnUnscannedFileIsReleasedOnlyWithARecordedConfirmation) {
  // Scanned files need no confirmation, and record none.
  auto plain = Run(alice_, kAssemble, {{"r", request_}, {"f", {scanned_}}});
  ASSERT_FALSE(plain.contains("errors")) << plain.dump();
  ASSERT_EQ(AssembledEvents().size(), 1u);
  EXPECT_FALSE(AssembledEvents()[0].contains("unscannedReleaseConfirmed"));

  // An explicit null and false must both count as no confirmation. The scanned file is in the list
  // too, so one unscanned file holds back the whole package.
  for (const json& confirmation : {json(nullptr), json(false)}) {
    auto refused = Run(alice_, kAssemble,
                       {{"r", request_}, {"f", {scanned_, unscanned_}}, {"u", confirmation}});
    EXPECT_NE(FirstError(refused).find("unscanned.pdf was not scanned for viruses"),
              std::string::npos)
        << refused.dump();
  }
  // The refused calls must not leave an event for a release that did not happen.
  EXPECT_EQ(AssembledEvents().size(), 1u);

  auto confirmed =
      Run(alice_, kAssemble, {{"r", request_}, {"f", {scanned_, unscanned_}}, {"u", true}});
  ASSERT_FALSE(confirmed.contains("errors")) << confirmed.dump();
  const auto events = AssembledEvents();
  ASSERT_EQ(events.size(), 2u);
  // The order of the two events is not relied on; the confirmed release is recognised by its
  // unscannedFiles key.
  const json& recorded = events[0].contains("unscannedFiles") ? events[0] : events[1];
  EXPECT_EQ(recorded["unscannedReleaseConfirmed"], true);
  ASSERT_EQ(recorded["unscannedFiles"].size(), 1u);
  EXPECT_EQ(recorded["unscannedFiles"][0]["fileId"], unscanned_);
}

TEST_F(UnscannedReleaseTest, AdministratorsSeeAStandingNoticeWhileNothingIsScanned) {
  // The query answers with a string of JSON, so a second parse is needed to reach the
  // announcements.
  const auto notices = [&](const ops::CallContext& who) {
    auto answer = Run(who, kAnnouncements, json::object());
    EXPECT_FALSE(answer.contains("errors")) << answer.dump();
    return json::parse(
        answer["data"]["listActiveAnnouncements"].get<std::string>())["announcements"];
  };
  const json admin = notices(alice_);  // tenant-admin
  ASSERT_EQ(admin.size(), 1u);
  EXPECT_EQ(admin[0]["id"], "virus-scanning-off");
  EXPECT_EQ(admin[0]["standing"], true);
  EXPECT_NE(admin[0]["message"].get<std::string>().find("no virus signatures were found"),
            std::string::npos);
  // A copy of Alice with only the roles replaced, so nothing but the role can explain the missing
  // notice.
  ops::CallContext reviewer = alice_;
  reviewer.roles = {"reviewer"};
  EXPECT_TRUE(notices(reviewer).empty());

  // With signatures, no notice.
  service_ = std::make_unique<app::DataService>(*store_, uploads_, desk_);
  EXPECT_TRUE(notices(alice_).empty());
}

}  // namespace
}  // namespace tavrimo::testing
