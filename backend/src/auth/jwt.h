#pragma once
// RS256 JSON Web Tokens: the user pool's signing key, compact signing, signature checking and
// the public key set (JWKS). Only RS256 with our own key id is ever accepted; a token naming
// any other algorithm (including "none") fails.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace tavrimo::auth {

class RsaKey {
 public:
  static Result<RsaKey> Generate(int bits);
  /// Reads a PKCS#8 PEM private key.
  static Result<RsaKey> FromPrivatePem(std::string_view pem);

  /// PKCS#8 PEM of the private key (to be stored with owner-only permissions).
  Result<std::string> PrivatePem() const;
  /// Stable key id derived from the public key.
  const std::string& kid() const { return kid_; }
  /// The public key as one JWK (kty, kid, alg, use, n, e).
  nlohmann::json PublicJwk() const;
  EVP_PKEY* get() const { return key_.get(); }

 private:
  struct Free {
    void operator()(EVP_PKEY* key) const;
  };
  explicit RsaKey(EVP_PKEY* key);
  std::unique_ptr<EVP_PKEY, Free> key_;
  std::string kid_;
};

/// Signs `payload` as a compact JWS with header {alg: RS256, kid, typ: JWT}.
Result<std::string> SignJwt(const RsaKey& key, const nlohmann::json& payload);

/// Checks the token's form, header (alg RS256, our kid) and signature, and answers its payload.
/// Expiry and other claims are the caller's to check. Errors are Unauthorized.
Result<nlohmann::json> VerifyJwtSignature(const RsaKey& key, std::string_view token);

/// {"keys": [<public JWK>]} for /.well-known/jwks.json.
nlohmann::json JwksDocument(const RsaKey& key);

}  // namespace tavrimo::auth
