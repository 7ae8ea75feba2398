#pragma once
// Continuation tokens for lists: opaque to clients, signed with HMAC-SHA256 under a key kept in
// the data directory, and bound to the query they continue (model, index, key, filter, order,
// tenant), so an edited or transplanted token is refused instead of read.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/encoding.h"
#include "core/result.h"
#include "core/sha256.h"

namespace tavrimo::store {

class PageTokenSigner {
 public:
  explicit PageTokenSigner(std::string key) : key_(std::move(key)) {}

  /// Loads DATA/keys/page-token.key, creating it (32 random bytes, mode 0600) on first use.
  static Result<PageTokenSigner> OpenOrCreate(const std::filesystem::path& data_dir);

  /// base64url(payload JSON) "." base64url(HMAC).
  std::string Sign(const nlohmann::json& payload) const;
  /// The payload of a token this signer issued; InvalidArgument "Invalid nextToken" otherwise.
  Result<nlohmann::json> Verify(std::string_view token) const;

 private:
  std::string Mac(std::string_view data) const;
  std::string key_;
};

using ::tavrimo::Base64UrlDecode;
using ::tavrimo::Base64UrlEncode;
/// Hex SHA-256 of `data`.
using ::tavrimo::Sha256Hex;

}  // namespace tavrimo::store
