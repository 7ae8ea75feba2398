/*
 * Turns a finished object write into an update of its file record. The object key yields the file
 * and request ids, the node is loaded and checked against both, and then the scan is queued and
 * the new hash and size are written in one transaction.
 */
#include "app/upload_recorder.h"

#include "jobs/file_pipeline.h"
#include "objects/object_key.h"

namespace tavrimo::app {

Status RecordStoredUpload(store::Store& store, const objects::ObjectInfo& stored) {
  const auto key = objects::ParseFileObjectKey(stored.key);
  if (!key) return Status::Ok();
  return store.With([&](store::ModelStore& models) -> Status {
    auto tx = db::Transaction::Begin(models.db());
    if (!tx) return tx.error();
    const auto& model = *models.schema().FindModel("FileNode");
    auto node = models.Get(model, stored.tenant_id, key->file_id);
    if (!node) return node.error();
    // The null test must come first, as the comparison dereferences the node. Comparing as JSON
    // makes a requestId of another type a mismatch rather than an exception.
    if (!*node || (**node)["requestId"] != nlohmann::json(key->request_id)) {
      return Error::NotFound("FileNode not found for stored object " + stored.key);
    }
    nlohmann::json changes = {{"id", key->file_id},
                              {"contentHash", stored.content_hash},
                              {"size", static_cast<std::int64_t>(stored.size)}};
    // New bytes are scanned before anyone may read them; the scan is queued in this transaction.
    if (auto s = jobs::QueueScanOfNewBytes(models.db(), stored.tenant_id, **node, changes); !s)
      return s;
    // Reached only once the scan is queued, so a queueing failure leaves the node unwritten.
    auto updated = models.Update(model, stored.tenant_id, changes);
    if (!updated) return updated.error();
    return tx->Commit();
  });
}

}  // namespace tavrimo::app
