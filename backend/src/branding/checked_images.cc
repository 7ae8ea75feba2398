/*
 * Checks branding images against their declared type and keeps the verdicts in a bounded map.
 * CheckUpload and IsServable build their map keys through the same VersionKey, so a verdict from
 * an upload can answer a later read of that version. The mutex guards the map and its age list
 * together, while the check itself runs outside the lock.
 */
#include "branding/checked_images.h"

#include "branding/image_check.h"
#include "objects/encoding.h"

namespace tavrimo::branding {
namespace {

constexpr std::string_view kBrandingPrefix = "branding/";

/// One stored version: agency, key, content type and digest (the type is part of the verdict).
std::string VersionKey(std::string_view tenant, std::string_view key, std::string_view type,
                       std::string_view digest) {
  std::string out;
  out.reserve(tenant.size() + key.size() + type.size() + digest.size() + 3);
  out.append(tenant).append("\n").append(key).append("\n").append(type).append("\n").append(digest);
  return out;
}

}  // namespace

bool CheckedImages::Check(std::string_view content_type, std::string_view bytes) {
  ++checks_run_;
  return IsImageOfType(content_type, bytes);
}

void CheckedImages::Remember(std::string key, bool verdict) {
  std::lock_guard lock(mutex_);
  // Two threads can check the same version at once, since neither holds the lock meanwhile. The
  // later one only updates the verdict; a second order_ entry would break the one-to-one match
  // between list and map.
  if (auto found = verdicts_.find(key); found != verdicts_.end()) {
    found->second.first = verdict;
    return;
  }
  if (capacity_ == 0) return;
  if (verdicts_.size() >= capacity_) {
    // The map entry goes first because its key is read from the list node that the next line
    // destroys.
    verdicts_.erase(order_.front());
    order_.pop_front();
  }
  order_.push_back(key);
  // List iterators survive changes to other nodes, so the stored position stays valid until this
  // entry is evicted.
  verdicts_.emplace(std::move(key), std::pair{verdict, std::prev(order_.end())});
}

Status CheckedImages::CheckUpload(const objects::ObjectGrant& grant, std::string_view content_type,
                                  std::string_view body) {
  if (!grant.key.starts_with(kBrandingPrefix)) return Status::Ok();
  if (!Check(content_type, body))
    return Error::InvalidArgument("The file is not a valid image of its declared type.");
  Remember(VersionKey(grant.tenant_id, grant.key, content_type,
                      objects::HexEncode(objects::Sha256(body))),
           true);
  return Status::Ok();
}

bool CheckedImages::IsServable(const objects::ObjectInfo& info, std::string_view content_type,
                               std::string_view bytes) {
  std::string key = VersionKey(info.tenant_id, info.key, content_type, info.content_hash);
  {
    // The lock ends with this block, so a slow SVG parse does not hold up other requests.
    std::lock_guard lock(mutex_);
    if (auto found = verdicts_.find(key); found != verdicts_.end()) return found->second.first;
  }
  const bool verdict = Check(content_type, bytes);
  Remember(std::move(key), verdict);
  return verdict;
}

}  // namespace tavrimo::branding
