#pragma once
// The object store as the operations see it when they read back an upload to check it (and
// put the server's rebuilt copy in its place).

#include <memory>
#include <string>

#include "objects/object_store.h"
#include "ports/services.h"

namespace tavrimo::app {

class ObjectStoreReader : public ops::StoredObjectReader {
 public:
  explicit ObjectStoreReader(std::shared_ptr<objects::ObjectStore> store)
      : store_(std::move(store)) {}
  Result<std::string> ReadObject(const std::string& tenant_id,
                                 const std::string& object_key) override {
    auto stored = store_->Read(tenant_id, object_key);
    if (!stored) return stored.error();
    return std::move(stored->bytes);
  }
  Status ReplaceObject(const std::string& tenant_id, const std::string& object_key,
                       const std::string& bytes, const std::string& content_type) override {
    auto stored = store_->Put(tenant_id, object_key, bytes, content_type);
    if (!stored) return stored.error();
    return Status::Ok();
  }

 private:
  std::shared_ptr<objects::ObjectStore> store_;
};

}  // namespace tavrimo::app
