#pragma once
// Byte encodings and digests shared by presigned URLs, upload checksums and the realtime
// handshake header: hex, standard base64, base64url, SHA-256 and HMAC-SHA256 (OpenSSL).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/constant_time.h"
#include "core/encoding.h"
#include "core/sha256.h"

namespace tavrimo::objects {

using ::tavrimo::Base64Decode;
using ::tavrimo::Base64Encode;
using ::tavrimo::Base64UrlDecode;
using ::tavrimo::ConstantTimeEquals;
using ::tavrimo::HexDecode;
using ::tavrimo::HexEncode;

using ::tavrimo::Sha256;
using ::tavrimo::Sha256Digest;

Sha256Digest HmacSha256(std::string_view key, std::string_view message);

std::string HexEncode(const Sha256Digest& digest);

/// The `x-amz-checksum-sha256` form of a digest: base64 of the 32 raw bytes (44 characters).
std::string ChecksumHeaderValue(const Sha256Digest& digest);
/// Converts a hex SHA-256 (as stored in `contentHash`) to the header form; nullopt unless it
/// is 64 hex digits.
std::optional<std::string> ChecksumFromHex(std::string_view hex);
/// Parses an `x-amz-checksum-sha256` header value; nullopt unless it is base64 of exactly
/// 32 bytes.
std::optional<Sha256Digest> ParseChecksumHeader(std::string_view value);

}  // namespace tavrimo::objects
