/*
 * Lets the administration operations manage member accounts by passing each call to the
 * auth::UserPool given at construction. It keeps no state of its own, and the pool's errors reach
 * the caller unchanged.
 */
#pragma once
// The administration operations' view of the user pool.

#include "auth/user_pool.h"
#include "ops/admin/member_accounts.h"

namespace tavrimo::app {

class PoolMemberAccounts : public ops::MemberAccounts {
 public:
  explicit PoolMemberAccounts(auth::UserPool& pool) : pool_(pool) {}

  Result<std::optional<std::string>> FindUserId(const std::string& email) override {
    return pool_.FindUserId(email);
  }
  // Copies the invitation field by field into the pool's own type and sets no password on it;
  // whether a temporary one was sent comes back in the answer.
  Result<ops::InvitedAccount> Invite(const ops::Invitation& invitation) override {
    auth::NewUser user;
    user.tenant_id = invitation.tenant_id;
    user.email = invitation.email;
    user.roles = invitation.roles;
    user.dept_scope = invitation.dept_scope;
    auto added = pool_.AddUser(user);
    if (!added) return added.error();
    return ops::InvitedAccount{added->user_id, added->membership_id,
                               added->temporary_password_sent};
  }
  Status ResendTemporaryPassword(const std::string& user_id,
                                 const std::string& agency_name) override {
    return pool_.ResendTemporaryPassword(user_id, agency_name);
  }
  Result<std::optional<std::string>> NewestSignIn(const std::string& user_id) override {
    return pool_.NewestSignIn(user_id);
  }
  Status EndSignIn(const std::string& user_id, const std::string& session_id) override {
    return pool_.EndSignIn(user_id, session_id);
  }

 private:
  // Held by reference and not owned, so the pool must outlive this object.
  auth::UserPool& pool_;
};

}  // namespace tavrimo::app
