// Recording a finished upload on its FileNode: the object key names the node, the tenant of the
// signed URL scopes it.
#include "app/upload_recorder.h"

#include <gtest/gtest.h>

#include "graphql/schema.h"
#include "store/store.h"

namespace tavrimo::app {
namespace {

using json = nlohmann::json;

// Passes hand-made ObjectInfo values to RecordStoredUpload and reads the node back to see what was
// written. SetUp fills an in-memory store with two tenants, one request and one file node. That
// node starts with a declared size of 999 and no content hash, so a change in either field shows
// that the recorder touched it. Node reads that same record whatever tenant or key a case used.
class UploadRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = store::Store::OpenInMemory(graphql::EmbeddedSchema());
    ASSERT_TRUE(store.ok()) << store.error().message;
    store_ = std::move(store).value();
    // The return type is spelled out because the lambda returns both plain errors and a Result,
    // which cannot be deduced as one type. The first failing step ends the setup with its own
    // message.
    auto created = store_->With([&](store::ModelStore& models) -> Result<json> {
      for (const char* tenant : {"tenant-a", "tenant-b"}) {
        auto t = models.Create(*models.schema().FindModel("Tenant"), tenant,
                               {{"id", tenant}, {"name", tenant}});
        if (!t) return t.error();
      }
      auto request = models.Create(*models.schema().FindModel("Request"), "tenant-a",
                                   {{"id", "req-1"}, {"requesterName", "Pat"}});
      if (!request) return request.error();
      // The node as createFileNode leaves it: the size the caller declared, no hash yet.
      return models.Create(*models.schema().FindModel("FileNode"), "tenant-a",
                           {{"id", "file-1"},
                            {"requestId", "req-1"},
                            {"name", "a.pdf"},
                            {"size", 999},
                            {"state", "internal_pending_review"}});
    });
    ASSERT_TRUE(created.ok()) << created.error().message;
  }

  json Node() {
    auto node = store_->With([&](store::ModelStore& models) {
      return models.Get(*models.schema().FindModel("FileNode"), "tenant-a", "file-1");
    });
    EXPECT_TRUE(node.ok() && node->has_value());
    // EXPECT does not leave the function, so the test is repeated here to keep an empty optional
    // from being dereferenced.
    return node.ok() && node->has_value() ? **node : json();
  }

  static objects::ObjectInfo Stored(std::string tenant, std::string key) {
    objects::ObjectInfo info;
    info.tenant_id = std::move(tenant);
    info.key = std::move(key);
    // Differs from the declared 999, so a test can tell which of the two sizes was kept.
    info.size = 5;
    info.content_hash = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
    info.content_type = "application/pdf";
    return info;
  }

  std::unique_ptr<store::Store> store_;
};

TEST_F(UploadRecorderTest, WritesHashAndStoredSizeOnTheNode) {
  auto status = RecordStoredUpload(*store_, Stored("tenant-a", "requests/req-1/files/file-1"));
  ASSERT_TRUE(status.ok()) << status.error().message;
  const json node = Node();
  EXPECT_EQ(node["contentHash"],
            "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
  EXPECT_EQ(node["size"], 5);  // what arrived, not what was declared
  EXPECT_EQ(node["state"], "internal_pending_review");
}

TEST_F(UploadRecorderTest, LeavesNodesAloneForOtherTenantsRequestsAndKeys) {
  struct Case {
    const char* name;
    const char* tenant;
    const char* key;
    bool ok;
  };
  // A key shaped like a file upload that matches no node of that tenant and request is an error. A
  // key of another shape is ignored and the call succeeds. The branding key also ends in file-1,
  // so matching on the last part alone would hit the node by mistake.
  const Case cases[] = {
      {"another tenant's URL", "tenant-b", "requests/req-1/files/file-1", false},
      {"another request's path", "tenant-a", "requests/req-2/files/file-1", false},
      {"unknown node", "tenant-a", "requests/req-1/files/file-9", false},
      {"not a file upload", "tenant-a", "branding/letterhead-logo/file-1", true},
      {"nested below a file", "tenant-a", "requests/req-1/files/file-1/extra", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto status = RecordStoredUpload(*store_, Stored(c.tenant, c.key));
    EXPECT_EQ(status.ok(), c.ok);
    const json node = Node();
    EXPECT_TRUE(node["contentHash"].is_null());
    EXPECT_EQ(node["size"], 999);
  }
}

}  // namespace
}  // namespace tavrimo::app
