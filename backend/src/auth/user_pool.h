#pragma once
// The user pool: staff accounts, sign-in with password and TOTP, temporary passwords,
// forgotten passwords, refresh and sign-out, and verification of the access tokens it issues.
// Roles and tenant come from the user's membership in the `Directory` at sign-in and refresh.
//
// Thread-safe: one database connection guarded by a mutex; password hashing and directory
// calls run outside that lock. The `Directory` and `Mailer` must outlive the pool.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "auth/attempt_limiter.h"
#include "auth/directory.h"
#include "auth/identity.h"
#include "auth/key_store.h"
#include "auth/pool_config.h"
#include "auth/pool_error.h"
#include "auth/secrets.h"
#include "auth/token_minter.h"
#include "auth/user_store.h"
#include "db/sqlite.h"
#include "mail/mailer.h"

namespace tavrimo::auth {

struct UserPoolOptions {
  std::filesystem::path data_dir;       // keys live in <data_dir>/keys
  std::filesystem::path database_file;  // empty → <data_dir>/tavrimo.db
  std::string pool_id = kDefaultUserPoolId;
  std::string client_id = kDefaultClientId;
  std::int64_t access_token_seconds = 3600;
  std::int64_t refresh_token_seconds = 30 * 24 * 3600;
  std::int64_t challenge_seconds = 180;
  std::int64_t reset_code_seconds = 3600;
  std::int64_t temporary_password_seconds = 7 * 24 * 3600;
  PasswordHashCost hash_cost = PasswordHashCost::Interactive();
  // Wrong passwords lock a user name out for the client that sent them; a much higher count
  // from all clients together locks it out for everyone (a spread-out guessing attack).
  AttemptPolicy user_sign_in = {5, 15 * 60, 15 * 60};      // per user name and client address
  AttemptPolicy account_sign_in = {50, 15 * 60, 15 * 60};  // per user name, all clients
  AttemptPolicy address_sign_in = {30, 15 * 60, 15 * 60};  // per client address
  AttemptPolicy reset_requests = {5, 3600, 3600};          // ForgotPassword per user name
  AttemptPolicy totp_verify = {5, 15 * 60, 15 * 60};       // VerifySoftwareToken per user
  AttemptPolicy reset_confirm = {10, 3600, 3600};          // wrong reset codes per user name
  int max_code_failures = 5;                               // per challenge session or reset code
  Clock clock;                                             // empty → system clock
};

struct NewUser {
  std::string tenant_id;
  std::string email;
  std::vector<std::string> roles;
  std::vector<std::string> dept_scope;
  /// Absent: a temporary password is mailed and the first sign-in must set a new one.
  std::optional<std::string> password;
};

struct AddedUser {
  std::string user_id;
  std::string membership_id;
  bool temporary_password_sent = false;
};

struct AuthTokens {
  std::string access_token;
  std::string id_token;
  std::string refresh_token;  // empty on refresh (the old one stays valid)
  std::int64_t expires_in = 0;
};

struct Challenge {
  std::string name;  // NEW_PASSWORD_REQUIRED or SOFTWARE_TOKEN_MFA
  std::string session;
  std::map<std::string, std::string> parameters;
};

/// A sign-in step: either tokens or a further challenge.
struct SignInStep {
  std::optional<AuthTokens> tokens;
  std::optional<Challenge> challenge;
};

struct UserView {
  std::string sub;
  std::string username;
  std::string email;
  std::string tenant_id;
  bool totp_enabled = false;
  bool totp_preferred = false;
};

/// The role names a membership may carry.
const std::vector<std::string>& KnownRoles();
/// Trimmed, lower-case e-mail address used as the sign-in name.
std::string NormaliseUsername(std::string_view name);

class UserPool : public TokenVerifier {
 public:
  static Result<std::unique_ptr<UserPool>> Open(UserPoolOptions options, Directory& directory,
                                                mail::Mailer& mailer);
  ~UserPool() override;

  // --- administration (CLI, demo seed, invitations) ---
  /// Creates the account and its membership. Refuses an unknown tenant or role, a malformed
  /// address, an address already in use (Conflict) and a password that breaks the rule.
  Result<AddedUser> AddUser(const NewUser& user);

  // --- invitations and signed-in devices (user_pool_admin.cc) ---
  /// The account's user id for a sign-in address, or nullopt when there is none.
  Result<std::optional<std::string>> FindUserId(const std::string& email);
  /// Mails a fresh temporary password (valid as long as a first one) to an account that has
  /// not chosen its own password yet; Conflict when it has. The old temporary password stops
  /// working.
  Status ResendTemporaryPassword(const std::string& user_id, const std::string& agency_name);
  /// The origin of the user's most recently started sign-in that is still active, or nullopt.
  Result<std::optional<std::string>> NewestSignIn(const std::string& user_id);
  /// Ends one sign-in of `user_id` at once: its refresh family and every access token issued
  /// from it. Ending one that has already ended is not an error.
  Status EndSignIn(const std::string& user_id, const std::string& origin_jti);

  // --- the sign-in client's operations ---
  PoolResult<SignInStep> SignInWithPassword(const std::string& username,
                                            const std::string& password,
                                            const std::string& address);
  PoolResult<SignInStep> RespondToChallenge(const std::string& challenge_name,
                                            const std::string& session, const std::string& username,
                                            const std::map<std::string, std::string>& responses,
                                            const std::string& address);
  PoolResult<AuthTokens> Refresh(const std::string& refresh_token);
  PoolResult<Done> RevokeRefreshToken(const std::string& refresh_token);
  PoolResult<Done> GlobalSignOut(const std::string& access_token);
  /// Answers the masked address the code went to. Unknown users get the same answer.
  PoolResult<std::string> ForgotPassword(const std::string& username);
  /// Every refusal of a code (unknown user, no code pending, expired, spent or wrong) is the
  /// same answer, so the form cannot tell which accounts exist. Failures count per user name
  /// and per client address.
  PoolResult<Done> ConfirmForgotPassword(const std::string& username, const std::string& code,
                                         const std::string& new_password,
                                         const std::string& address = {});
  PoolResult<UserView> GetUser(const std::string& access_token);
  /// A new authenticator secret (base32), pending until verified.
  PoolResult<std::string> AssociateSoftwareToken(const std::string& access_token);
  PoolResult<Done> VerifySoftwareToken(const std::string& access_token, const std::string& code);
  PoolResult<Done> SetSoftwareTokenPreference(const std::string& access_token,
                                              std::optional<bool> enabled,
                                              std::optional<bool> preferred);

  /// Signature, expiry, and revocation (sign-out or global sign-out). Errors are Unauthorized.
  Result<Claims> Verify(std::string_view access_token) override;
  /// Not revoked since it was verified (expiry is not checked again).
  Status CheckStillSignedIn(const Claims& claims) override;

  /// Told (user id, origin_jti) after a sign-out ends sign-ins, so that long-lived connections
  /// can close; origin_jti is empty when every sign-in of the user ended. Set before serving.
  using SignOutListener = std::function<void(const std::string&, const std::string&)>;
  void SetSignOutListener(SignOutListener listener) { sign_out_listener_ = std::move(listener); }

  nlohmann::json Jwks() const;
  const UserPoolOptions& options() const { return options_; }

 private:
  UserPool(UserPoolOptions options, Directory& directory, mail::Mailer& mailer, PoolKeys keys,
           db::Database db);

  std::int64_t Now() const;
  /// Checks the access token and answers its claims, as a pool error.
  PoolResult<Claims> Authenticate(const std::string& access_token);
  PoolResult<UserRecord> LoadUser(const std::string& sub);
  /// Tokens for a user who passed every check; a new refresh family unless `origin_jti`.
  PoolResult<AuthTokens> IssueTokens(const UserRecord& user, const std::string& origin_jti);
  PoolResult<SignInStep> NextStepAfterPassword(const UserRecord& user);
  PoolResult<Challenge> StartChallenge(const UserRecord& user, const std::string& name);
  PoolResult<SignInStep> AnswerNewPassword(const UserRecord& user,
                                           const std::map<std::string, std::string>& responses);
  PoolResult<SignInStep> AnswerTotp(const UserRecord& user, const std::string& session_hash,
                                    const std::map<std::string, std::string>& responses);
  Result<std::string> OpenSeed(const std::string& sealed_base64) const;

  UserPoolOptions options_;
  Directory& directory_;
  mail::Mailer& mailer_;
  PoolKeys keys_;
  SecretBox seed_box_;
  TokenMinter minter_;
  AttemptLimiter user_limiter_;
  AttemptLimiter account_limiter_;
  AttemptLimiter address_limiter_;
  AttemptLimiter reset_limiter_;
  AttemptLimiter totp_limiter_;
  AttemptLimiter confirm_limiter_;
  SignOutListener sign_out_listener_;
  std::string dummy_hash_;  // verified against for unknown users, to even out timing

  std::mutex db_mutex_;
  db::Database db_;  // guarded by db_mutex_
  UserStore store_;  // guarded by db_mutex_
};

}  // namespace tavrimo::auth
