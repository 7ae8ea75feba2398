/*
 * Implements the auth::Directory interface as a thin layer whose only state is a reference to the
 * Store, so each call goes to the store and no answer is kept between calls.
 */
#pragma once
// The user pool's view of tenants and memberships, answered from the data store.

#include "auth/directory.h"
#include "store/store.h"

namespace tavrimo::store {

class StoreDirectory : public auth::Directory {
 public:
  explicit StoreDirectory(Store& store) : store_(store) {}

  Result<std::optional<auth::MembershipInfo>> FindMembershipByUserId(
      const std::string& user_id) override;
  Result<std::optional<auth::MembershipInfo>> FindMembershipInTenant(
      const std::string& user_id, const std::string& tenant_id) override;
  Result<std::optional<auth::TenantInfo>> FindTenant(const std::string& tenant_id) override;
  Result<std::string> CreateTenant(const std::string& name, const std::string& slug) override;
  Status SetTenantSlug(const std::string& tenant_id, const std::string& slug) override;
  Result<std::string> CreateMembership(const auth::MembershipInfo& membership) override;
  Status ActivateInvitedMembership(const std::string& user_id) override;

 private:
  // Held by reference and not owned: the Store must outlive this object.
  Store& store_;
};

}  // namespace tavrimo::store
