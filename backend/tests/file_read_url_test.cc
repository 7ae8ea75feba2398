// Read addresses for stored files: only the caller's agency, never a quarantined or discarded
// file, never a node without bytes; downloads carry a safe file name.
#include "ops/files/file_read_url.h"

#include <gtest/gtest.h>

#include "graphql/schema.h"
#include "objects/content_disposition.h"
#include "store/store.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Stands in for the object store's URL signer: it keeps the last read request for inspection and
// answers with a predictable address.
class RecordingReads : public UploadUrlIssuer {
 public:
  Result<UploadGrant> PresignPut(const std::string&, const std::string&, const std::string&,
                                 std::int64_t, const std::optional<std::string>&) override {
    // Issuing a read address must not ask for an upload; if it did, this error would surface in
    // the test.
    return Error::Internal("not used");
  }
  Result<std::string> PresignGet(const ReadUrlRequest& request) override {
    last = request;
    // Tenant and key are both part of the address, so comparing it also proves which object was
    // asked for.
    return "http://objects.test/" + request.tenant_id + "/" + request.object_key;
  }
  ReadUrlRequest last;
};

// Seeds one file per state in tenant-a, plus one in tenant-b, and asks for addresses as a user of
// tenant-a.
class FileReadUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = store::Store::OpenInMemory(graphql::EmbeddedSchema());
    ASSERT_TRUE(store.ok()) << store.error().message;
    store_ = std::move(store).value();
    caller_.tenant_id = "tenant-a";
    caller_.user_id = "officer";
    auto seeded = store_->With([&](store::ModelStore& models) -> Result<json> {
      const auto& file = *models.schema().FindModel("FileNode");
      // The shared part of a readable file; each entry below overrides just what sets its case
      // apart. The content hash marks a node that has bytes.
      const json base = {{"requestId", "req-1"},
                         {"name", "a.pdf"},
                         {"contentType", "application/pdf"},
                         {"contentHash", std::string(64, 'a')},
                         {"state", "cleared"}};
      const std::vector<std::pair<std::string, json>> nodes = {
          {"clean", {{"scanState", "clean"}}},
          {"skipped", {{"scanState", "skipped"}}},
          {"infected", {{"scanState", "infected"}}},
          {"scan-error", {{"scanState", "error"}}},
          {"scanning", {{"scanState", "pending"}}},
          {"discarded", {{"scanState", "clean"}, {"state", "discarded"}}},
          {"no-bytes", {{"contentHash", nullptr}}},
      };
      for (const auto& [id, overrides] : nodes) {
        json record = base;
        // update() copies the null of "no-bytes" over the hash, where a merge patch would remove
        // the field.
        record.update(overrides);
        record["id"] = id;
        auto made = models.Create(file, "tenant-a", record);
        if (!made) return made.error();
      }
      json other = base;
      other["id"] = "other-agency";
      other["scanState"] = "clean";
      // Readable in every other respect, so only the foreign tenant can be the reason for refusing
      // it.
      return models.Create(file, "tenant-b", other);
    });
    ASSERT_TRUE(seeded.ok()) << seeded.error().message;
  }

  Result<std::string> Issue(const std::string& id, ReadUrlUse use) {
    // The environment refers to the models of this store call, so it is built and used inside the
    // callback. The desk list is needed to fill it and is dropped afterwards.
    return store_->With([&](store::ModelStore& models) -> Result<std::string> {
      std::vector<json> desk;
      OpEnv env{models, caller_, reads_, desk};
      return IssueFileReadUrl(env, id, use);
    });
  }

  std::unique_ptr<store::Store> store_;
  CallContext caller_;
  RecordingReads reads_;
};

TEST_F(FileReadUrlTest, OnlyReadableFilesOfTheCallersAgencyGetAnAddress) {
  // A file whose scan is unfinished, failed or found something is forbidden, while a discarded
  // file or one without bytes is an invalid request. A file of another agency gives the same code
  // as one that does not exist, so the answer does not reveal it.
  const struct {
    const char* id;
    std::optional<ErrorCode> expected;  // none when an address is issued
  } cases[] = {
      {"clean", std::nullopt},
      {"skipped", std::nullopt},
      {"infected", ErrorCode::kForbidden},
      {"scan-error", ErrorCode::kForbidden},
      {"scanning", ErrorCode::kForbidden},
      {"discarded", ErrorCode::kInvalidArgument},
      {"no-bytes", ErrorCode::kInvalidArgument},
      {"other-agency", ErrorCode::kNotFound},
      {"missing", ErrorCode::kNotFound},
  };
  for (const auto& c : cases) {
    auto url = Issue(c.id, ReadUrlUse::kPreview);
    if (!c.expected) {
      ASSERT_TRUE(url.ok()) << c.id << ": " << url.error().message;
      EXPECT_EQ(*url, "http://objects.test/tenant-a/requests/req-1/files/" + std::string(c.id));
    } else {
      ASSERT_FALSE(url.ok()) << c.id;
      EXPECT_EQ(url.error().code, *c.expected) << c.id << ": " << url.error().message;
    }
  }
}

TEST_F(FileReadUrlTest, PreviewsShowInlineAndDownloadsCarryTheName) {
  ASSERT_TRUE(Issue("clean", ReadUrlUse::kPreview).ok());
  // An empty file name asks for inline display; a download passes the node's own name instead.
  EXPECT_EQ(reads_.last.file_name, "");
  EXPECT_EQ(reads_.last.content_type, "application/pdf");
  ASSERT_TRUE(Issue("clean", ReadUrlUse::kDownload).ok());
  EXPECT_EQ(reads_.last.file_name, "a.pdf");
  // Checks the download just issued: its address may live for 15 minutes at most.
  EXPECT_LE(reads_.last.lifetime, std::chrono::minutes(15));
}

// The header carries the name twice: a plain ASCII form in quotes and a percent-encoded UTF-8
// form. A slash becomes an underscore in both. A quote becomes an underscore in the first and %22
// in the second. Line breaks are dropped from both, so a name cannot begin a new header line. The
// letter ñ is two bytes in UTF-8, hence two underscores, or %C3%B1. An empty name or ".." falls
// back to "download".
TEST(AttachmentDispositionTest, NamesAreSafeForEveryClient) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"report.pdf", "attachment; filename=\"report.pdf\"; filename*=UTF-8''report.pdf"},
      {"../../etc/passwd",
       "attachment; filename=\".._.._etc_passwd\"; "
       "filename*=UTF-8''.._.._etc_passwd"},
      {"say \"hi\".txt",
       "attachment; filename=\"say _hi_.txt\"; filename*=UTF-8''say%20%22hi%22.txt"},
      {"a\r\nSet-Cookie: x",
       "attachment; filename=\"aSet-Cookie: x\"; "
       "filename*=UTF-8''aSet-Cookie%3A%20x"},
      {"año.pdf", "attachment; filename=\"a__o.pdf\"; filename*=UTF-8''a%C3%B1o.pdf"},
      {"..", "attachment; filename=\"download\"; filename*=UTF-8''download"},
      {"", "attachment; filename=\"download\"; filename*=UTF-8''download"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(objects::AttachmentDisposition(c.name), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tavrimo::ops
