#pragma once
// Interfaces the operations use to reach other parts of the backend: the realtime hub (desk
// events) and the object store (presigned upload URLs). The app wires the real ones; tests and
// commands without a server use the defaults.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/result.h"

namespace tavrimo::ops {

/// Receives each new DeskEvent after its transaction committed. Must not block for long.
class DeskEventSink {
 public:
  virtual ~DeskEventSink() = default;
  virtual void Publish(const std::string& tenant_id, const nlohmann::json& desk_event) = 0;
};

class NoopDeskEventSink : public DeskEventSink {
 public:
  void Publish(const std::string&, const nlohmann::json&) override {}
};

struct UploadGrant {
  std::string url;
  std::optional<std::string> checksum_sha256;  // base64 of the raw digest, when bound
};

/// Issues presigned PUT URLs for tenant-scoped object keys.
class UploadUrlIssuer {
 public:
  virtual ~UploadUrlIssuer() = default;
  /// `content_hash_hex` (when known) binds the upload to that SHA-256.
  virtual Result<UploadGrant> PresignPut(const std::string& tenant_id, const std::string& object_key,
                                         const std::string& content_type, std::int64_t size,
                                         const std::optional<std::string>& content_hash_hex) = 0;
};

/// Used where no object store is configured: every request fails with a clear message.
class NoUploadUrlIssuer : public UploadUrlIssuer {
 public:
  Result<UploadGrant> PresignPut(const std::string&, const std::string&, const std::string&, std::int64_t,
                                 const std::optional<std::string>&) override {
    return Error::Internal("object storage is not configured");
  }
};

}  // namespace tavrimo::ops
