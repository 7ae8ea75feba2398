// Forgotten passwords: a six-digit code mailed to the user, then a new password.
#include "auth/password_policy.h"
#include "auth/user_pool.h"

namespace tavrimo::auth {
namespace {

/// "a***@e***" — enough for the user to recognise the address, too little to harvest it.
std::string MaskAddress(const std::string& email) {
  const auto at = email.find('@');
  // Needs at least one character on each side of the '@'. "anna@" has its '@' at index 4 and size
  // 5, so 4 + 1 >= 5 gives "***", as does "@x.org" with its '@' at index 0. This keeps both substr
  // calls below in range.
  if (at == std::string::npos || at == 0 || at + 1 >= email.size()) return "***";
  return email.substr(0, 1) + "***@" + email.substr(at + 1, 1) + "***";
}

// Mixing in the sub ties a code to one account: the same six digits hash differently for two
// users. ForgotPassword stores this value and ConfirmForgotPassword recomputes it, so a change to
// the format makes pending codes unusable.
std::string CodeHash(const std::string& sub, const std::string& code) {
  return Sha256Hex(sub + ":" + code);
}

}  // namespace

PoolResult<std::string> UserPool::ForgotPassword(const std::string& raw_username) {
  const std::string username = NormaliseUsername(raw_username);
  if (username.empty()) return PoolError::InvalidParameter("Username is required.");
  // Keyed by the normalised name and checked before the account lookup, so unknown names are
  // throttled exactly like real ones.
  const std::string limiter_key = "reset:" + username;
  if (reset_limiter_.IsLocked(limiter_key)) {
    return PoolError::LimitExceeded("Attempt limit exceeded, please try after some time.");
  }
  reset_limiter_.RecordFailure(limiter_key);  // counts requests, successful or not

  std::optional<UserRecord> user;
  {
    std::lock_guard lock(db_mutex_);
    auto found = store_.FindByUsername(username);
    if (!found) return LogInternal("find user", found.error());
    user = std::move(*found);
  }
  // Unknown users get the same answer as real ones, so the form cannot probe for accounts.
  if (!user) return MaskAddress(username);
  auto membership = directory_.FindMembershipByUserId(user->sub);
  if (!membership) return LogInternal("find membership", membership.error());
  // An account without a membership, or with a deactivated one, gets the usual masked reply but no
  // code is stored or mailed.
  if (!membership->has_value() || (*membership)->status == "deactivated") {
    return MaskAddress(user->email);
  }

  std::string code = std::to_string(RandomBelow(1000000));
  // Pads to six digits so that small numbers keep their leading zeros: 42 becomes "42", then four
  // zeros are inserted to give "000042". The padded text is what gets hashed and mailed, so the
  // user must type the zeros too.
  code.insert(0, 6 - code.size(), '0');
  {
    std::lock_guard lock(db_mutex_);
    // Only the hash is kept. Storing it replaces an earlier code for this user and sets its
    // failure count back to zero, so the latest mail is the one that counts.
    auto s = store_.PutResetCode(
        user->sub,
        ResetCodeRecord{CodeHash(user->sub, code), Now() + options_.reset_code_seconds, 0});
    if (!s) return LogInternal("store reset code", s.error());
  }
  mail::MailMessage message{
      user->email, "Your Tavrimo password reset code",
      "Someone asked to reset the password of your Tavrimo account.\n\n"
      "Your verification code is " +
          code + ". It is valid for " + std::to_string(options_.reset_code_seconds / 60) +
          " minutes.\n\n"
          "If you did not ask for this, ignore this message: your password stays as it is.\n"};
  if (auto s = mailer_.Send(message); !s) return LogInternal("send reset code", s.error());
  return MaskAddress(user->email);
}

// Checks run from cheap to costly: input, password policy, limiters, stored code, and only then
// the slow password hash. The account changes in one transaction at the end, so a refusal leaves
// the old password in place.
PoolResult<Done> UserPool::ConfirmForgotPassword(const std::string& raw_username,
                                                 const std::string& code,
                                                 const std::string& new_password,
                                                 const std::string& address) {
  const std::string username = NormaliseUsername(raw_username);
  if (username.empty() || code.empty() || new_password.empty()) {
    return PoolError::InvalidParameter("Username, ConfirmationCode and Password are required.");
  }
  // Judged before the account is looked up, so a weak password uses up no attempt and the answer
  // is the same whether or not the account exists.
  if (auto refusal = CheckPasswordPolicy(new_password)) return PoolError::InvalidPassword(*refusal);
  const std::string user_key = "confirm:" + username;
  const std::string address_key = "addr:" + address;
  // Two independent counters: one slows guessing against a single account, the other slows one
  // address trying many accounts. Either being locked is enough to stop the request.
  if (confirm_limiter_.IsLocked(user_key) || address_limiter_.IsLocked(address_key)) {
    return PoolError::LimitExceeded("Attempt limit exceeded, please try after some time.");
  }
  // One answer for every refusal: which of them applies would tell whether the account exists
  // or has a code pending.
  const auto refuse = [&] {
    confirm_limiter_.RecordFailure(user_key);
    address_limiter_.RecordFailure(address_key);
    return PoolError::CodeMismatch(
        "Invalid or expired verification code, please request a code again.");
  };

  std::optional<UserRecord> user;
  std::optional<ResetCodeRecord> reset;
  {
    std::lock_guard lock(db_mutex_);
    auto found = store_.FindByUsername(username);
    if (!found) return LogInternal("find user", found.error());
    user = std::move(*found);
    if (user) {
      auto stored = store_.FindResetCode(user->sub);
      if (!stored) return LogInternal("find reset code", stored.error());
      reset = std::move(*stored);
    }
  }
  // expires_at is the first moment at which the code no longer works, matching the <= test in
  // PurgeExpired.
  if (!user || !reset || reset->expires_at <= Now()) return refuse();
  if (!ConstantTimeEquals(reset->code_hash, CodeHash(user->sub, code))) {
    std::lock_guard lock(db_mutex_);
    // This count belongs to the stored code, separately from the limiters. If max_code_failures
    // were 5, the fifth wrong guess would delete the row, and even the right code would then be
    // refused until a new one is requested.
    auto failures = store_.AddResetCodeFailure(user->sub);
    if (failures.ok() && *failures >= options_.max_code_failures) {
      (void)store_.DeleteResetCode(user->sub);
    }
    return refuse();
  }
  // Hashing is deliberately slow work, so it runs between the two locked sections and does not
  // hold up other database users.
  auto hash = HashPassword(new_password, options_.hash_cost);
  if (!hash) return LogInternal("hash password", hash.error());
  {
    std::lock_guard lock(db_mutex_);
    // Password, code and sessions change together: a new password with the code still usable, or
    // with old sessions still alive, must not be left behind by a failure halfway.
    auto tx = db::Transaction::Begin(db_);
    if (!tx) return LogInternal("begin", tx.error());
    // A new password ends every existing session: whoever knew the old one is signed out.
    if (auto s = store_.SetPassword(user->sub, *hash, false, 0); !s)
      return LogInternal("set password", s.error());
    if (auto s = store_.DeleteResetCode(user->sub); !s)
      return LogInternal("delete reset code", s.error());
    if (auto s = store_.RevokeAllForUser(user->sub, Now()); !s)
      return LogInternal("revoke", s.error());
    if (auto s = tx->Commit(); !s) return LogInternal("commit", s.error());
  }
  // Runs after the commit and outside the lock. The empty origin stands for all of the user's
  // sign-ins, where EndSignIn names a single one.
  if (sign_out_listener_) sign_out_listener_(user->sub, "");
  // The owner proved control of the mailbox: lift the password lock-outs of the account.
  user_limiter_.ResetPrefix("user:" + username + "\n");
  account_limiter_.Reset("acct:" + username);
  // The per-account counter is cleared, but the address counter stays, since its key is shared by
  // every account tried from that address.
  confirm_limiter_.Reset(user_key);
  return Done{};
}

}  // namespace tavrimo::auth
