// What the agency's administration needs from the pool: finding an account by address,
// re-sending an invitation's temporary password, and ending one signed-in device's session.
#include <iostream>

#include "auth/password_policy.h"
#include "auth/user_pool.h"

namespace tavrimo::auth {

// Normalises the address before the lookup, so stored usernames must be in that same normalised
// form to be found. An unknown address is a success holding an empty optional; an error means the
// lookup itself failed.
Result<std::optional<std::string>> UserPool::FindUserId(const std::string& email) {
  const std::string username = NormaliseUsername(email);
  std::lock_guard lock(db_mutex_);
  auto found = store_.FindByUsername(username);
  if (!found) return found.error();
  if (!found->has_value()) return std::optional<std::string>();
  return std::optional<std::string>((*found)->sub);
}

Status UserPool::ResendTemporaryPassword(const std::string& user_id,
                                         const std::string& agency_name) {
  // This copy outlives the lock, so hashing and mailing below can use the record without holding
  // the database mutex.
  std::optional<UserRecord> user;
  {
    std::lock_guard lock(db_mutex_);
    auto found = store_.FindBySub(user_id);
    if (!found) return found.error();
    user = std::move(*found);
  }
  if (!user) return Error::NotFound("no account for this membership");
  // Once the owner has chosen a password, a re-send would overwrite it, so the request stops here
  // before anything is generated or written.
  if (!user->password_temporary)
    return Error::Conflict("this person has already chosen a password; nothing to re-send");
  const std::string password = GenerateTemporaryPassword();
  auto hash = HashPassword(password, options_.hash_cost);  // slow: outside the lock
  if (!hash) return hash.error();
  {
    std::lock_guard lock(db_mutex_);
    // The new hash is stored before the mail leaves, so a failed Send returns an error although
    // the earlier temporary password is already replaced. Calling again generates another one and
    // restarts the expiry from Now().
    if (auto s =
            store_.SetPassword(user->sub, *hash, true, Now() + options_.temporary_password_seconds);
        !s) {
      return s.error();
    }
  }
  mail::MailMessage message{
      user->username, "Your Tavrimo sign-in for " + agency_name,
      "Here is a new temporary password for the records workspace of " + agency_name +
          ".\n\n"
          "Sign in with this e-mail address and the temporary password below. You will be\n"
          "asked to choose your own password. The temporary password is valid for 7 days;\n"
          "any earlier one no longer works.\n\n"
          "Temporary password: " +
          password + "\n"};
  return mailer_.Send(message);
}

// Picks the latest sign-in that is neither revoked nor expired. When two rows share an issued_at,
// the higher rowid wins, which makes the choice repeatable. No live sign-in gives an empty
// optional, not an error.
Result<std::optional<std::string>> UserPool::NewestSignIn(const std::string& user_id) {
  std::lock_guard lock(db_mutex_);
  auto row = db_.QueryOne(
      "SELECT origin_jti FROM auth_refresh_tokens WHERE sub = ? AND revoked_at IS NULL AND "
      "expires_at > ? ORDER BY issued_at DESC, rowid DESC LIMIT 1",
      {user_id, Now()});
  if (!row) return row.error();
  if (!*row) return std::optional<std::string>();
  const auto* origin = std::get_if<std::string>(&(**row)[0]);
  if (origin == nullptr) return std::optional<std::string>();
  return std::optional<std::string>(*origin);
}

Status UserPool::EndSignIn(const std::string& user_id, const std::string& origin_jti) {
  // An empty origin must not reach the listener: ConfirmForgotPassword passes "" to the same
  // callback after revoking all of a user's sign-ins.
  if (origin_jti.empty()) return Error::InvalidArgument("no sign-in to end");
  {
    std::lock_guard lock(db_mutex_);
    if (auto s = store_.RevokeOrigin(origin_jti, Now()); !s) return s;
  }
  // Called after the revocation is stored and the mutex released. A failed write returns earlier,
  // so listeners are not told of a sign-out that did not happen.
  if (sign_out_listener_) sign_out_listener_(user_id, origin_jti);
  return Status::Ok();
}

}  // namespace tavrimo::auth
