#include "app/upload_recorder.h"

#include <optional>
#include <string_view>

#include "jobs/file_pipeline.h"

namespace tavrimo::app {
namespace {

struct FileUploadKey {
  std::string request_id;
  std::string file_id;
};

/// "requests/<requestId>/files/<fileNodeId>", or nullopt.
std::optional<FileUploadKey> ParseFileUploadKey(std::string_view key) {
  constexpr std::string_view kRequests = "requests/";
  constexpr std::string_view kFiles = "/files/";
  if (!key.starts_with(kRequests)) return std::nullopt;
  key.remove_prefix(kRequests.size());
  const auto files = key.find(kFiles);
  if (files == std::string_view::npos || files == 0) return std::nullopt;
  const auto request_id = key.substr(0, files);
  const auto file_id = key.substr(files + kFiles.size());
  if (file_id.empty() || file_id.find('/') != std::string_view::npos ||
      request_id.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
  return FileUploadKey{std::string(request_id), std::string(file_id)};
}

}  // namespace

Status RecordStoredUpload(store::Store& store, const objects::ObjectInfo& stored) {
  const auto key = ParseFileUploadKey(stored.key);
  if (!key) return Status::Ok();
  return store.With([&](store::ModelStore& models) -> Status {
    auto tx = db::Transaction::Begin(models.db());
    if (!tx) return tx.error();
    const auto& model = *models.schema().FindModel("FileNode");
    auto node = models.Get(model, stored.tenant_id, key->file_id);
    if (!node) return node.error();
    if (!*node || (**node)["requestId"] != nlohmann::json(key->request_id)) {
      return Error::NotFound("FileNode not found for stored object " + stored.key);
    }
    nlohmann::json changes = {{"id", key->file_id},
                              {"contentHash", stored.content_hash},
                              {"size", static_cast<std::int64_t>(stored.size)}};
    // New bytes are scanned before anyone may read them; the scan is queued in this transaction.
    if (auto s = jobs::QueueScanOfNewBytes(models.db(), stored.tenant_id, **node, changes); !s)
      return s;
    auto updated = models.Update(model, stored.tenant_id, changes);
    if (!updated) return updated.error();
    return tx->Commit();
  });
}

}  // namespace tavrimo::app
