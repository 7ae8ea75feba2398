/*
 * Holds an RSA key pair and uses it to sign and check compact tokens of three base64url parts. The
 * key's id is computed from its public half when an RsaKey is built; signing puts that id in the
 * header, and checking compares it before looking at the signature. The public half is also
 * exported as a JWK under the same id. OpenSSL objects are kept in owning pointers, so early error
 * returns release them.
 */
#include "auth/jwt.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <vector>

#include "auth/encoding.h"
#include "auth/secrets.h"

namespace tavrimo::auth {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BnFree {
  void operator()(BIGNUM* bn) const { BN_free(bn); }
};

// OpenSSL allocates the number here, so `bn` takes ownership of it at once. BN_bn2bin writes
// big-endian bytes without leading zeros, the form a JWK needs: an exponent of 65537 becomes 01 00
// 01. A failed lookup gives an empty string.
std::string BignumParam(EVP_PKEY* key, const char* name) {
  BIGNUM* raw = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) return {};
  std::unique_ptr<BIGNUM, BnFree> bn(raw);
  std::string bytes(static_cast<std::size_t>(BN_num_bytes(bn.get())), '\0');
  BN_bn2bin(bn.get(), reinterpret_cast<unsigned char*>(bytes.data()));
  return bytes;
}

std::string DerPublicKey(EVP_PKEY* key) {
  const int size = i2d_PUBKEY(key, nullptr);
  if (size <= 0) return {};
  std::string der(static_cast<std::size_t>(size), '\0');
  // i2d_PUBKEY moves the pointer it is given past the bytes it writes, so it gets a separate
  // cursor.
  auto* cursor = reinterpret_cast<unsigned char*>(der.data());
  i2d_PUBKEY(key, &cursor);
  return der;
}

}  // namespace

void RsaKey::Free::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

// Takes ownership of `key`. The id is the first 32 of the 64 hex digits of the hash, and it
// depends on the public key alone, so reloading the same key gives the same id and earlier tokens
// still match.
RsaKey::RsaKey(EVP_PKEY* key) : key_(key) { kid_ = Sha256Hex(DerPublicKey(key)).substr(0, 32); }

Result<RsaKey> RsaKey::Generate(int bits) {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<std::size_t>(bits));
  if (key == nullptr) return Error::Internal("RSA key generation failed");
  return RsaKey(key);
}

Result<RsaKey> RsaKey::FromPrivatePem(std::string_view pem) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return Error::Internal("out of memory");
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
  if (key == nullptr) return Error::InvalidArgument("signing key file is not a PEM private key");
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
    // Nothing owns `key` until the RsaKey constructor runs, so this exit has to free it.
    EVP_PKEY_free(key);
    return Error::InvalidArgument("signing key is not an RSA key");
  }
  return RsaKey(key);
}

Result<std::string> RsaKey::PrivatePem() const {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  // The null cipher and passphrase leave the PEM unencrypted.
  if (!bio ||
      PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    return Error::Internal("cannot encode the signing key");
  }
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  // `data` points into the BIO's own memory, so the text must be copied before `bio` is destroyed.
  return std::string(data, static_cast<std::size_t>(size));
}

nlohmann::json RsaKey::PublicJwk() const {
  return {{"kty", "RSA"},
          {"kid", kid_},
          {"alg", "RS256"},
          {"use", "sig"},
          {"n", Base64UrlEncode(BignumParam(key_.get(), OSSL_PKEY_PARAM_RSA_N))},
          {"e", Base64UrlEncode(BignumParam(key_.get(), OSSL_PKEY_PARAM_RSA_E))}};
}

Result<std::string> SignJwt(const RsaKey& key, const nlohmann::json& payload) {
  const nlohmann::json header = {{"alg", "RS256"}, {"kid", key.kid()}, {"typ", "JWT"}};
  const std::string signing_input =
      Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(payload.dump());
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  std::size_t size = 0;
  // With a null output buffer, EVP_DigestSign only reports the largest size the signature can
  // take; the second call below does the signing.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &size,
                     reinterpret_cast<const unsigned char*>(signing_input.data()),
                     signing_input.size()) != 1) {
    return Error::Internal("token signing failed");
  }
  std::string signature(size, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                     reinterpret_cast<const unsigned char*>(signing_input.data()),
                     signing_input.size()) != 1) {
    return Error::Internal("token signing failed");
  }
  // The second call has set `size` to the length really written, which may be below the reported
  // maximum.
  signature.resize(size);
  return signing_input + "." + Base64UrlEncode(signature);
}

Result<nlohmann::json> VerifyJwtSignature(const RsaKey& key, std::string_view token) {
  const auto first = token.find('.');
  // Without a first dot, `second` is npos too, so one test below covers both cases. A third dot is
  // also refused, which leaves exactly three parts.
  const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
    return Error::Unauthorized("malformed token");
  }
  auto header_text = Base64UrlDecode(token.substr(0, first));
  auto payload_text = Base64UrlDecode(token.substr(first + 1, second - first - 1));
  auto signature = Base64UrlDecode(token.substr(second + 1));
  if (!header_text || !payload_text || !signature) return Error::Unauthorized("malformed token");
  // With exceptions switched off, text that isn't JSON parses to a discarded value. That is not an
  // object, so the next test refuses it together with arrays and plain values.
  auto header = nlohmann::json::parse(*header_text, nullptr, false);
  auto payload = nlohmann::json::parse(*payload_text, nullptr, false);
  if (!header.is_object() || !payload.is_object()) return Error::Unauthorized("malformed token");
  if (header.value("alg", "") != "RS256") return Error::Unauthorized("unsupported token algorithm");
  if (header.value("kid", "") != key.kid()) return Error::Unauthorized("unknown token key");

  // The signature covers the received text of the first two parts and the dot between them.
  // Serialising the parsed JSON again could change spacing or member order and break the match.
  const std::string_view signing_input = token.substr(0, second);
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // The digest and key are fixed here and not taken from the token's header.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
      EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                       signature->size(),
                       reinterpret_cast<const unsigned char*>(signing_input.data()),
                       signing_input.size()) != 1) {
    return Error::Unauthorized("token signature does not verify");
  }
  return payload;
}

nlohmann::json JwksDocument(const RsaKey& key) {
  return {{"keys", nlohmann::json::array({key.PublicJwk()})}};
}

}  // namespace tavrimo::auth
