#pragma once
// Object bytes on local disk: DATA/objects/<tenantId>/<key>, with a small metadata document
// (content type, size, SHA-256) in DATA/objects-meta/<tenantId>/<key>.json.
//
// Writes are atomic: bytes go to a temporary file in the target directory, are fsynced and
// renamed over the final name, so a reader sees the old object or the new one, never a part.
// All methods are thread-safe (they share no mutable state beyond the file system).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::objects {

/// What the store knows about one object. `content_hash` and `size` are what the data service
/// records on the FileNode (`contentHash`, `size`) after an upload.
struct ObjectInfo {
  std::string tenant_id;
  std::string key;
  std::uint64_t size = 0;
  std::string content_hash;  // lower-case hex SHA-256 of the bytes
  std::string content_type;  // as uploaded; "application/octet-stream" when none was given
  /// Quoted entity tag: the hex SHA-256 in double quotes.
  std::string ETag() const { return "\"" + content_hash + "\""; }
};

struct StoredObject {
  ObjectInfo info;
  std::string bytes;
};

class ObjectStore {
 public:
  /// `data_dir` is the backend's data directory; the store uses DATA/objects and
  /// DATA/objects-meta below it (created on first write).
  explicit ObjectStore(const std::filesystem::path& data_dir);

  /// Stores `bytes` under tenant/key, replacing any earlier object. Errors: kInvalidArgument
  /// (bad tenant or key), kIOError (disk; nothing is left half-written).
  Result<ObjectInfo> Put(std::string_view tenant_id, std::string_view key, std::string_view bytes,
                         std::string_view content_type);
  /// Metadata of a stored object. kNotFound when absent.
  Result<ObjectInfo> Stat(std::string_view tenant_id, std::string_view key) const;
  /// The bytes of a stored object with their metadata, read from one open file so that both
  /// describe the same version even while a Put replaces it. kNotFound when absent.
  Result<StoredObject> Read(std::string_view tenant_id, std::string_view key) const;
  /// Removes an object; removing an absent one succeeds.
  Status Delete(std::string_view tenant_id, std::string_view key);

  /// Where an object's bytes live (the tenant and key must already be valid).
  std::filesystem::path BytesPath(std::string_view tenant_id, std::string_view key) const;

 private:
  std::filesystem::path MetaPath(std::string_view tenant_id, std::string_view key) const;
  Result<ObjectInfo> Open(std::string_view tenant_id, std::string_view key,
                          std::string* bytes) const;

  std::filesystem::path objects_root_;
  std::filesystem::path meta_root_;
};

}  // namespace tavrimo::objects
