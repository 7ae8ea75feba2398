#pragma once
// Who is calling. The data service takes identity and tenant only from a verified access token
// (staff) or from the API key (public client), never from request arguments.

#include <cstdint>
#include <string>
#include <vector>

namespace tavrimo::auth {

/// Claims of a verified staff access token.
struct Claims {
  std::string sub;         // user id
  std::string username;    // sign-in name (e-mail)
  std::string tenant_id;   // custom:tenantId
  std::vector<std::string> roles;       // custom:roles
  std::vector<std::string> dept_scope;  // custom:deptScope
  std::string origin_jti;
  std::int64_t issued_at = 0;  // iat, seconds since the epoch
  std::int64_t expires_at = 0; // exp, seconds since the epoch
};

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
};

}  // namespace tavrimo::auth
