/*
 * Lets the operations publish desk events and obtain object-store URLs without depending on the
 * hub or the presigner. Both adapters share ownership of what they forward to and use it
 * unchecked, so each must be built with a non-null pointer.
 */
#pragma once
// Adapters from the operations' service interfaces to the realtime hub and the object store.

#include <memory>

#include "objects/presign.h"
#include "ports/services.h"
#include "realtime/hub.h"

namespace tavrimo::app {

class HubDeskEventSink : public ops::DeskEventSink {
 public:
  explicit HubDeskEventSink(std::shared_ptr<realtime::Hub> hub) : hub_(std::move(hub)) {}
  void Publish(const std::string& tenant_id, const nlohmann::json& desk_event) override {
    hub_->Publish(tenant_id, desk_event);
  }

 private:
  std::shared_ptr<realtime::Hub> hub_;
};

class PresignedUploads : public ops::UploadUrlIssuer {
 public:
  explicit PresignedUploads(std::shared_ptr<const objects::Presigner> presigner)
      : presigner_(std::move(presigner)) {}
  // The hash is optional: nullopt means the caller has no digest to offer for the upload.
  Result<ops::UploadGrant> PresignPut(const std::string& tenant_id, const std::string& object_key,
                                      const std::string& content_type, std::int64_t size,
                                      const std::optional<std::string>& content_hash_hex) override;
  Result<std::string> PresignGet(const ops::ReadUrlRequest& request) override;
  Result<std::string> PresignTypedPut(const std::string& tenant_id, const std::string& object_key,
                                      const std::string& content_type,
                                      std::uint64_t max_bytes) override;
  // Answers the base the presigner itself holds, so the two cannot drift apart.
  std::string PublicOrigin() const override { return presigner_->base_url(); }

 private:
  // Pointer to const: this adapter can sign with the presigner but cannot reconfigure it.
  std::shared_ptr<const objects::Presigner> presigner_;
};

}  // namespace tavrimo::app
