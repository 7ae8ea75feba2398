/*
 * Adapts the operations' requests for upload and download links to the object store's presigner.
 * Each method describes one permitted transfer as an ObjectGrant, naming tenant, key and limits,
 * and has it signed; no object data passes through here. Upload links last 15 minutes, while the
 * caller chooses the lifetime of a read link.
 */
#include "app/service_adapters.h"

#include "objects/content_disposition.h"
#include "objects/encoding.h"

namespace tavrimo::app {

// The unnamed argument is unused, so unlike PresignTypedPut this grant sets no content type.
Result<ops::UploadGrant> PresignedUploads::PresignPut(
    const std::string& tenant_id, const std::string& object_key, const std::string&,
    std::int64_t size, const std::optional<std::string>& content_hash_hex) {
  objects::ObjectGrant grant;
  grant.method = objects::ObjectMethod::kPut;
  grant.tenant_id = tenant_id;
  grant.key = object_key;
  // A size of zero or less sets no limit from here; cast to unsigned, -1 would become an enormous
  // one.
  if (size > 0) grant.max_bytes = static_cast<std::uint64_t>(size);
  ops::UploadGrant answer;
  if (content_hash_hex) {
    auto checksum = objects::ChecksumFromHex(*content_hash_hex);
    if (!checksum) return Error::InvalidArgument("contentHash must be 64 hex digits (SHA-256)");
    grant.checksum_sha256 = *checksum;
    // Returned as well as signed, so the caller knows which checksum the link was made for.
    answer.checksum_sha256 = *checksum;
  }
  auto url = presigner_->Sign(grant, std::chrono::minutes(15));
  if (!url) return url.error();
  answer.url = *url;
  return answer;
}

Result<std::string> PresignedUploads::PresignTypedPut(const std::string& tenant_id,
                                                      const std::string& object_key,
                                                      const std::string& content_type,
                                                      std::uint64_t max_bytes) {
  if (content_type.empty() || max_bytes == 0) {
    return Error::InvalidArgument("a typed upload needs a content type and a size limit");
  }
  objects::ObjectGrant grant;
  grant.method = objects::ObjectMethod::kPut;
  grant.tenant_id = tenant_id;
  grant.key = object_key;
  grant.content_type = content_type;
  grant.max_bytes = max_bytes;
  return presigner_->Sign(grant, std::chrono::minutes(15));
}

Result<std::string> PresignedUploads::PresignGet(const ops::ReadUrlRequest& request) {
  objects::ObjectGrant grant;
  grant.method = objects::ObjectMethod::kGet;
  grant.tenant_id = request.tenant_id;
  grant.key = request.object_key;
  grant.response_content_type = request.content_type;
  // Without a file name the disposition is left unset.
  if (!request.file_name.empty()) {
    grant.response_content_disposition = objects::AttachmentDisposition(request.file_name);
  }
  return presigner_->Sign(grant, request.lifetime);
}

}  // namespace tavrimo::app
