#pragma once
// The sign-in accounts behind memberships, as the administration operations reach them: the
// app wires the user pool (see RegisterAccountOps). Called with no store lock held (inviting
// writes the membership through the pool's directory, which takes the store itself).

#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace tavrimo::ops {

struct Invitation {
  std::string tenant_id;
  std::string agency_name;
  std::string email;
  std::vector<std::string> roles;
  std::vector<std::string> dept_scope;
};

struct InvitedAccount {
  std::string user_id;
  std::string membership_id;
  bool email_sent = false;  // a temporary password went out
};

class MemberAccounts {
 public:
  virtual ~MemberAccounts() = default;
  /// The account's user id for an address, or nullopt.
  virtual Result<std::optional<std::string>> FindUserId(const std::string& email) = 0;
  /// Creates the account (temporary password mailed) and its `invited` membership.
  virtual Result<InvitedAccount> Invite(const Invitation& invitation) = 0;
  /// Mails a fresh temporary password; Conflict once the person chose their own.
  virtual Status ResendTemporaryPassword(const std::string& user_id,
                                         const std::string& agency_name) = 0;
  /// The user's most recent sign-in that is still active, or nullopt. A device registers
  /// itself right after signing in, so this is the sign-in it is.
  virtual Result<std::optional<std::string>> NewestSignIn(const std::string& user_id) = 0;
  /// Ends one signed-in session (its refresh tokens and access tokens) at once.
  virtual Status EndSignIn(const std::string& user_id, const std::string& session_id) = 0;
};

}  // namespace tavrimo::ops
