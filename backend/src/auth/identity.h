#pragma once
// Who is calling. The data service takes identity and tenant only from a verified access token
// (staff) or from the API key (public client), never from request arguments.

#include <cstdint>
#include <string>
#include <vector>

namespace tavrimo::auth {

/// Claims of a verified staff access token.
struct Claims {
  std::string sub;                      // user id
  std::string username;                 // sign-in name (e-mail)
  std::string tenant_id;                // custom:tenantId
  std::vector<std::string> roles;       // custom:roles
  std::vector<std::string> dept_scope;  // custom:deptScope
  std::string origin_jti;
  std::int64_t issued_at = 0;   // iat, seconds since the epoch
  std::int64_t expires_at = 0;  // exp, seconds since the epoch
  // True while the tenant requires two-factor sign-in and the user has not yet enrolled an
  // authenticator. Computed at verification time from the token's `custom:mfaPending` claim
  // and the user's current state, so it clears as soon as enrollment completes.
  bool mfa_enrollment_pending = false;
};

/// While this holds, the data service refuses every operation except what the two-factor
/// enrollment page needs (reading the caller's own tenant record); the user pool's own calls
/// (GetUser, AssociateSoftwareToken, VerifySoftwareToken, SetUserMFAPreference, sign-out)
/// keep working.
inline bool MfaEnrollmentRequired(const Claims& claims) { return claims.mfa_enrollment_pending; }

enum class CallerKind { kStaff, kApiKey };

struct Caller {
  CallerKind kind = CallerKind::kApiKey;
  Claims claims;  // meaningful for kStaff only
};

}  // namespace tavrimo::auth

#include <string_view>

#include "core/result.h"

namespace tavrimo::auth {

/// Verifies a staff access token (signature, expiry, revocation) and answers its claims.
/// Implemented by the user pool; the data service calls it on every staff request.
class TokenVerifier {
 public:
  virtual ~TokenVerifier() = default;
  virtual Result<Claims> Verify(std::string_view access_token) = 0;
  /// For a long-lived connection that verified a token earlier: whether its sign-in still holds
  /// (not signed out, no two-factor enrollment outstanding). Expiry is not checked again.
  virtual Status CheckStillSignedIn(const Claims& claims) {
    (void)claims;
    return Status::Ok();
  }
};

}  // namespace tavrimo::auth
