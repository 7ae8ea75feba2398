/*
 * Lets tests of the user pool run without real storage or mail delivery. The directory keeps
 * tenants by tenant id and memberships by user id, with one mutex over both maps. The code under
 * test goes through the overridden calls, while a test uses the setters to change a record between
 * two requests, and the next lookup sees the change. The mailer keeps messages in the order they
 * were sent.
 */
#pragma once
// Test doubles for the user pool: an in-memory directory of tenants and memberships, and a
// mailer that keeps what it was asked to send.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "auth/directory.h"
#include "mail/mailer.h"

namespace tavrimo::auth {

class FakeDirectory : public Directory {
 public:
  Result<std::optional<MembershipInfo>> FindMembershipByUserId(
      const std::string& user_id) override {
    std::lock_guard lock(mutex_);
    auto it = memberships_.find(user_id);
    // An unknown user is a successful lookup with an empty value. An error is kept for a directory
    // that fails. A match is returned as a copy, so it stays valid after the lock is released.
    if (it == memberships_.end()) return std::optional<MembershipInfo>();
    return std::optional<MembershipInfo>(it->second);
  }
  Result<std::optional<TenantInfo>> FindTenant(const std::string& tenant_id) override {
    std::lock_guard lock(mutex_);
    auto it = tenants_.find(tenant_id);
    if (it == tenants_.end()) return std::optional<TenantInfo>();
    return std::optional<TenantInfo>(it->second);
  }
  Result<std::string> CreateTenant(const std::string& name, const std::string& slug) override {
    std::lock_guard lock(mutex_);
    // The map is keyed by id, so a slug is checked for uniqueness by going through every tenant.
    for (const auto& [id, tenant] : tenants_) {
      if (tenant.slug == slug) return Error::Conflict("slug taken");
    }
    const std::string id = "tenant-" + std::to_string(tenants_.size() + 1);
    tenants_[id] = TenantInfo{id, name, slug, false};
    return id;
  }
  Result<std::string> CreateMembership(const MembershipInfo& membership) override {
    std::lock_guard lock(mutex_);
    // Checked before anything is stored, so a simulated failure leaves no membership behind.
    if (fail_memberships) return Error::IO("directory unavailable");
    // The id given by the caller is replaced by a numbered one. Storing under the user id means a
    // second membership for the same user overwrites the first.
    MembershipInfo stored = membership;
    stored.membership_id = "m-" + std::to_string(memberships_.size() + 1);
    memberships_[membership.user_id] = stored;
    return stored.membership_id;
  }
  Status ActivateInvitedMembership(const std::string& user_id) override {
    std::lock_guard lock(mutex_);
    auto it = memberships_.find(user_id);
    // Only an invited membership becomes active. Any other status stays as it is, and an unknown
    // user still gives Ok.
    if (it != memberships_.end() && it->second.status == "invited") it->second.status = "active";
    return Status::Ok();
  }

  void SetStatus(const std::string& user_id, const std::string& status) {
    std::lock_guard lock(mutex_);
    // Indexing creates a blank record for an unknown user, so add the membership before changing
    // it. The other setters work the same way.
    memberships_[user_id].status = status;
  }
  void SetRoles(const std::string& user_id, std::vector<std::string> roles) {
    std::lock_guard lock(mutex_);
    memberships_[user_id].roles = std::move(roles);
  }
  void SetRequireMfa(const std::string& tenant_id, bool require) {
    std::lock_guard lock(mutex_);
    tenants_[tenant_id].require_mfa = require;
  }
  std::string MembershipStatus(const std::string& user_id) {
    std::lock_guard lock(mutex_);
    return memberships_[user_id].status;
  }

  // While true, CreateMembership returns an IO error, which lets a test see how its caller copes.
  bool fail_memberships = false;

 private:
  std::mutex mutex_;
  std::map<std::string, TenantInfo> tenants_;
  std::map<std::string, MembershipInfo> memberships_;
};

class CapturingMailer : public mail::Mailer {
 public:
  tavrimo::Status Send(const mail::MailMessage& message) override {
    std::lock_guard lock(mutex_);
    sent.push_back(message);
    return tavrimo::Status::Ok();
  }
  // Read directly by tests without the lock, so look at it once sending has finished.
  std::vector<mail::MailMessage> sent;

 private:
  std::mutex mutex_;
};

}  // namespace tavrimo::auth
