#pragma once
// Mints the user pool's access and ID tokens and checks presented access tokens' signature,
// use, audience and lifetime. Revocation is the pool's concern (it knows the refresh tokens).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "auth/identity.h"
#include "auth/jwt.h"
#include "core/result.h"

namespace tavrimo::auth {

/// What a pair of tokens says about the user.
struct TokenSubject {
  std::string sub;
  std::string username;
  std::string email;
  std::string tenant_id;
  std::vector<std::string> roles;
  std::vector<std::string> dept_scope;
  bool mfa_pending = false;
  std::string origin_jti;  // the refresh-token family these tokens belong to
  std::int64_t auth_time = 0;
};

struct MintedTokens {
  std::string access_token;
  std::string id_token;
};

struct TokenSettings {
  std::string issuer;
  std::string client_id;
  std::int64_t access_seconds = 3600;
};

class TokenMinter {
 public:
  /// `key` must outlive the minter.
  TokenMinter(const RsaKey& key, TokenSettings settings)
      : key_(key), settings_(std::move(settings)) {}

  Result<MintedTokens> Mint(const TokenSubject& subject, std::int64_t now) const;
  /// Signature, algorithm, token_use "access", client id and expiry (with `now`). The claims'
  /// `mfa_enrollment_pending` reflects the token's claim only; the pool refines it.
  Result<Claims> CheckAccessToken(std::string_view token, std::int64_t now) const;

  std::int64_t access_seconds() const { return settings_.access_seconds; }

 private:
  const RsaKey& key_;
  TokenSettings settings_;
};

/// Joins list claims the way the interface reads them back: split at every ",".
std::string JoinClaimList(const std::vector<std::string>& items);
std::vector<std::string> SplitClaimList(std::string_view text);

}  // namespace tavrimo::auth
