#pragma once
// Interfaces the operations use to reach other parts of the backend: the realtime hub (desk
// events) and the object store (presigned upload URLs). The app wires the real ones; tests and
// commands without a server use the defaults.

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/result.h"

namespace tavrimo::portal {
class PublicGate;
}

namespace tavrimo::ops {

class ReviewCopyRenderer;  // ports/review_copy.h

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

/// How a presigned GET answers: the browser shows the bytes (preview) or saves them under
/// `file_name` (download). Both values travel signed inside the URL.
struct ReadUrlRequest {
  std::string tenant_id;
  std::string object_key;
  std::string content_type;  // empty → the store's own
  std::string file_name;     // non-empty → "attachment; filename=…"
  std::chrono::seconds lifetime{300};
};

/// Issues presigned PUT and GET URLs for tenant-scoped object keys.
class UploadUrlIssuer {
 public:
  virtual ~UploadUrlIssuer() = default;
  /// `content_hash_hex` (when known) binds the upload to that SHA-256.
  virtual Result<UploadGrant> PresignPut(const std::string& tenant_id,
                                         const std::string& object_key,
                                         const std::string& content_type, std::int64_t size,
                                         const std::optional<std::string>& content_hash_hex) = 0;
  /// A short-lived URL that reads one stored object. Operations never call this directly:
  /// they go through ops::IssueFileReadUrl, which checks the quarantine first.
  virtual Result<std::string> PresignGet(const ReadUrlRequest&) {
    return Error::Internal("object storage is not configured");
  }
  /// An upload URL that accepts only a body of exactly `content_type` and at most `max_bytes`,
  /// for objects this server later serves publicly under that type (branding images).
  virtual Result<std::string> PresignTypedPut(const std::string& /*tenant_id*/,
                                              const std::string& /*object_key*/,
                                              const std::string& /*content_type*/,
                                              std::uint64_t /*max_bytes*/) {
    return Error::Internal("object storage is not configured");
  }
  /// The origin browsers reach this server at ("http://127.0.0.1:8787"), for the addresses of
  /// public objects; empty when unknown.
  virtual std::string PublicOrigin() const { return {}; }
};

/// Used where no object store is configured: every request fails with a clear message.
class NoUploadUrlIssuer : public UploadUrlIssuer {
 public:
  Result<UploadGrant> PresignPut(const std::string&, const std::string&, const std::string&,
                                 std::int64_t, const std::optional<std::string>&) override {
    return Error::Internal("object storage is not configured");
  }
};

/// One outgoing letter e-mail. Header fields are checked for line breaks before they get here.
struct OutgoingLetter {
  std::string to_email;
  std::string to_name;
  std::string subject;
  std::string body;
  std::string from_name = {};  // the agency's name beside the sender address; may be empty
};

/// How far a letter got: "sent" (a mail relay accepted it), "queued" (written to the outbox for
/// pick-up) or "failed" (nothing left this server), with a short reason when not sent.
struct LetterDelivery {
  std::string state;
  std::string detail;
};

/// Delivers letters by e-mail. Called without any store lock held; may block on the network.
class LetterMailer {
 public:
  virtual ~LetterMailer() = default;
  virtual LetterDelivery Deliver(const OutgoingLetter& letter) = 0;
};

/// Used where neither a mail relay nor an outbox is configured.
class NoLetterMailer : public LetterMailer {
 public:
  LetterDelivery Deliver(const OutgoingLetter&) override {
    return {"failed", "no mail relay or outbox is configured"};
  }
};

/// Text recognition of a scanned intake file that the client uploaded to object storage.
class IntakeOcr {
 public:
  virtual ~IntakeOcr() = default;
  /// The recognised text of tenant/object_key (a PDF or an image). The stored file is removed
  /// afterwards whatever the outcome. NotFound when nothing was uploaded there. Slow: called
  /// without any store lock held.
  virtual Result<std::string> Recognize(const std::string& tenant_id,
                                        const std::string& object_key) = 0;
};

class NoIntakeOcr : public IntakeOcr {
 public:
  Result<std::string> Recognize(const std::string&, const std::string&) override {
    return Error::Internal("text recognition is not configured");
  }
};

/// Reads back an object a presigned PUT stored, so that the server can check uploaded bytes
/// before it trusts them. Slow for large objects: called without any store lock held.
class StoredObjectReader {
 public:
  virtual ~StoredObjectReader() = default;
  /// The bytes of tenant/object_key; NotFound when nothing was uploaded there.
  virtual Result<std::string> ReadObject(const std::string& tenant_id,
                                         const std::string& object_key) = 0;
  /// Replaces the bytes of tenant/object_key with a copy the server made itself (a blacked-out
  /// PDF rebuilt from its page pictures). Readers that cannot write refuse.
  virtual Status ReplaceObject(const std::string& /*tenant_id*/, const std::string& /*object_key*/,
                               const std::string& /*bytes*/, const std::string& /*content_type*/) {
    return Error::Internal("stored objects cannot be written here");
  }
};

/// The services an operation may reach besides the store.
struct OpServices {
  UploadUrlIssuer& uploads;
  LetterMailer& letters;
  IntakeOcr& ocr;
  StoredObjectReader* stored_objects = nullptr;  // absent where no object store is configured
  /// Origin of the interface that links in e-mails open ("https://records.example.gov");
  /// empty → the links are written without an origin (relative to wherever they are opened).
  std::string link_base_url = {};
  /// Bot check and per-address limits of the public operations; none refuses them.
  portal::PublicGate* public_gate = nullptr;
  /// Stamped review copies of files; absent → previews answer that no copy is ready.
  ReviewCopyRenderer* review_copies = nullptr;
  /// Why uploads are not scanned for viruses (no signatures installed); empty when they are.
  std::string virus_scanning_off = {};
};

}  // namespace tavrimo::ops
