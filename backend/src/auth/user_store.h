#pragma once
// The user pool's own tables (prefix auth_) in the shared database: user accounts with their
// password hash and authenticator state, refresh tokens, pending sign-in challenges and
// password-reset codes. Tokens, sessions and codes are stored as SHA-256 hashes only;
// authenticator seeds only sealed. Not thread-safe: the caller serialises access.

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::auth {

struct UserRecord {
  std::string sub;       // user id (the membership's userId)
  std::string username;  // normalised e-mail address, the sign-in name
  std::string email;
  std::string password_hash;
  bool password_temporary = false;
  std::int64_t temporary_expires_at = 0;
  std::string totp_seed_sealed;          // verified authenticator, base64 of the sealed seed
  std::string totp_pending_seed_sealed;  // set up but not yet verified
  bool totp_enabled = false;
  bool totp_preferred = false;
  std::int64_t totp_last_step = 0;  // last accepted time step: codes never work twice
  std::int64_t created_at = 0;
};

struct RefreshTokenRecord {
  std::string origin_jti;
  std::string sub;
  std::string client_id;
  std::int64_t expires_at = 0;
  bool revoked = false;
};

struct ChallengeRecord {
  std::string sub;
  std::string challenge;  // NEW_PASSWORD_REQUIRED or SOFTWARE_TOKEN_MFA
  std::string client_id;
  std::int64_t expires_at = 0;
  int failures = 0;
};

struct ResetCodeRecord {
  std::string code_hash;
  std::int64_t expires_at = 0;
  int failures = 0;
};

/// Creates or upgrades the auth_ tables.
Status MigrateUserStore(db::Database& db);

class UserStore {
 public:
  explicit UserStore(db::Database& db) : db_(db) {}

  Status InsertUser(const UserRecord& user);
  Status DeleteUser(const std::string& sub);
  Result<std::optional<UserRecord>> FindByUsername(const std::string& username);
  Result<std::optional<UserRecord>> FindBySub(const std::string& sub);
  Status SetPassword(const std::string& sub, const std::string& hash, bool temporary,
                     std::int64_t temporary_expires_at);
  Status SetPendingTotpSeed(const std::string& sub, const std::string& sealed);
  /// Promotes the pending seed to the verified one and records the step used, atomically and
  /// only when `step` is newer than the last accepted one. Answers whether it applied.
  Result<bool> ConfirmPendingTotp(const std::string& sub, std::int64_t step);
  /// Records an accepted sign-in code's step; false when the step was already used.
  Result<bool> ConsumeTotpStep(const std::string& sub, std::int64_t step);
  Status SetMfaPreference(const std::string& sub, bool enabled, bool preferred);

  Status InsertRefreshToken(const std::string& token_hash, const RefreshTokenRecord& record,
                            std::int64_t issued_at);
  Result<std::optional<RefreshTokenRecord>> FindRefreshToken(const std::string& token_hash);
  /// Whether the token family `origin_jti` exists, is unrevoked and unexpired at `now`.
  Result<bool> IsOriginActive(const std::string& origin_jti, std::int64_t now);
  Status RevokeOrigin(const std::string& origin_jti, std::int64_t now);
  Status RevokeAllForUser(const std::string& sub, std::int64_t now);

  Status InsertChallenge(const std::string& session_hash, const ChallengeRecord& record);
  Result<std::optional<ChallengeRecord>> FindChallenge(const std::string& session_hash);
  /// Adds a failure; answers the new failure count.
  Result<int> AddChallengeFailure(const std::string& session_hash);
  Status DeleteChallenge(const std::string& session_hash);

  Status PutResetCode(const std::string& sub, const ResetCodeRecord& record);
  Result<std::optional<ResetCodeRecord>> FindResetCode(const std::string& sub);
  Result<int> AddResetCodeFailure(const std::string& sub);
  Status DeleteResetCode(const std::string& sub);

  /// Removes expired challenges, codes and refresh tokens.
  Status PurgeExpired(std::int64_t now);

 private:
  db::Database& db_;
};

}  // namespace tavrimo::auth
