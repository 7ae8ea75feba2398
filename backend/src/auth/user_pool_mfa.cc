// Authenticator (TOTP) set-up and the user record read by the two-factor gate.
#include "auth/encoding.h"
#include "auth/totp.h"
#include "auth/user_pool.h"

namespace tavrimo::auth {
namespace {

constexpr std::size_t kSeedBytes = 20;  // 160 bits, the HMAC-SHA-1 block-friendly size

}  // namespace

// Combines two sources: tenant_id comes from the token's claims, the rest from the stored record.
// The last field is the effective preference, so a record with totp_preferred set but totp_enabled
// clear reports false for both.
PoolResult<UserView> UserPool::GetUser(const std::string& access_token) {
  auto claims = Authenticate(access_token);
  if (!claims.ok()) return claims.error();
  auto user = LoadUser(claims->sub);
  if (!user.ok()) return user.error();
  return UserView{user->sub,          user->username,
                  user->email,        claims->tenant_id,
                  user->totp_enabled, user->totp_enabled && user->totp_preferred};
}

// Starts or restarts set-up. The new seed goes into the pending column, so a seed confirmed
// earlier stays in force until VerifySoftwareToken succeeds, and a second call replaces the first
// pending seed. The database gets the sealed form, while the caller gets the plain seed in Base32
// to enter in an authenticator.
PoolResult<std::string> UserPool::AssociateSoftwareToken(const std::string& access_token) {
  auto claims = Authenticate(access_token);
  if (!claims.ok()) return claims.error();
  const std::string seed = RandomBytes(kSeedBytes);
  std::lock_guard lock(db_mutex_);
  if (auto s = store_.SetPendingTotpSeed(claims->sub, Base64UrlEncode(seed_box_.Seal(seed))); !s) {
    return LogInternal("store authenticator seed", s.error());
  }
  return Base32Encode(seed);
}

// Proves that the authenticator holds the pending seed, then makes that seed the active one. It
// does not set totp_enabled; that is left to SetSoftwareTokenPreference.
PoolResult<Done> UserPool::VerifySoftwareToken(const std::string& access_token,
                                               const std::string& code) {
  auto claims = Authenticate(access_token);
  if (!claims.ok()) return claims.error();
  // A malformed code is turned away before the limiter is touched, so a typing slip such as five
  // digits does not count towards the lock-out.
  if (!IsTotpCodeShape(code)) {
    return PoolError::InvalidParameter("UserCode must be the 6-digit code from the authenticator.");
  }
  const std::string limiter_key = "totp:" + claims->sub;
  if (totp_limiter_.IsLocked(limiter_key)) {
    return PoolError::LimitExceeded("Attempt limit exceeded, please try after some time.");
  }
  auto user = LoadUser(claims->sub);
  if (!user.ok()) return user.error();
  if (user->totp_pending_seed_sealed.empty()) {
    return PoolError::InvalidParameter(
        "No authenticator is being set up; call AssociateSoftwareToken first.");
  }
  auto seed = OpenSeed(user->totp_pending_seed_sealed);
  if (!seed) return LogInternal("open authenticator seed", seed.error());
  auto step = MatchTotp(*seed, code, Now(), user->totp_last_step);
  bool confirmed = false;
  if (step) {
    std::lock_guard lock(db_mutex_);
    // The record was read before this lock was taken, so the store repeats the conditions inside
    // its UPDATE: a seed must still be pending and the step must be newer than the last one used.
    // Of two simultaneous requests with the same code, one gets true and the other false.
    auto applied = store_.ConfirmPendingTotp(claims->sub, *step);
    if (!applied) return LogInternal("confirm authenticator", applied.error());
    confirmed = *applied;
  }
  // Covers both a code that matched no step and a match that the store declined; each counts as a
  // failed attempt.
  if (!confirmed) {
    totp_limiter_.RecordFailure(limiter_key);
    // The name the sign-in client reports for a wrong set-up code.
    return PoolError{"EnableSoftwareTokenMFAException",
                     "Code mismatch and fail enable Software Token MFA"};
  }
  totp_limiter_.Reset(limiter_key);
  return Done{};
}

PoolResult<Done> UserPool::SetSoftwareTokenPreference(const std::string& access_token,
                                                      std::optional<bool> enabled,
                                                      std::optional<bool> preferred) {
  auto claims = Authenticate(access_token);
  if (!claims.ok()) return claims.error();
  auto user = LoadUser(claims->sub);
  if (!user.ok()) return user.error();
  // An omitted argument keeps the stored value. Preference cannot outlive enablement:
  // enabled=false with preferred=true is stored as false and false.
  const bool want_enabled = enabled.value_or(user->totp_enabled);
  const bool want_preferred = want_enabled && preferred.value_or(user->totp_preferred);
  // Looks at the confirmed seed, not the pending one, so AssociateSoftwareToken alone is not
  // enough to enable the second factor.
  if (want_enabled && user->totp_seed_sealed.empty()) {
    return PoolError::InvalidParameter("User has not verified software token mfa");
  }
  std::lock_guard lock(db_mutex_);
  if (auto s = store_.SetMfaPreference(claims->sub, want_enabled, want_preferred); !s) {
    return LogInternal("set MFA preference", s.error());
  }
  return Done{};
}

}  // namespace tavrimo::auth
