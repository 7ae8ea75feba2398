/*
 * Turns an ObjectGrant into a signed URL and a request back into a grant. Sign normalises the
 * grant, writes it into the URL and signs it; Verify rebuilds the grant from method, path and
 * query, then computes the signature again. Both rely on Signature, so a field that the URL does
 * not carry must be empty or zero on both sides, or the signatures differ.
 */
#include "objects/presign.h"

#include <charconv>
#include <utility>

#include "objects/encoding.h"
#include "objects/object_key.h"
#include "objects/url_query.h"

namespace tavrimo::objects {
namespace {

// These names are part of URLs already handed out, so renaming one makes Verify miss the parameter
// in them.
constexpr std::string_view kExpiresParam = "X-Tav-Expires";
constexpr std::string_view kSignatureParam = "X-Tav-Signature";
constexpr std::string_view kMaxBytesParam = "X-Tav-Max-Bytes";
constexpr std::string_view kChecksumParam = "X-Tav-Checksum";
constexpr std::string_view kContentTypeParam = "X-Tav-Content-Type";
constexpr std::string_view kResponseTypeParam = "response-content-type";
constexpr std::string_view kResponseDispositionParam = "response-content-disposition";

std::string_view MethodName(ObjectMethod method) {
  return method == ObjectMethod::kPut ? "PUT" : "GET";
}

// Writes "GET" as "3:GET" and an empty value as "0:", each with a newline. The length keeps
// neighbours apart: "ab","c" and "a","bc" give different texts.
void AppendField(std::string& out, std::string_view value) {
  out += std::to_string(value.size());
  out += ':';
  out += value;
  out += '\n';
}

// The cast matters where char is signed: bytes from 0x80 up would be negative and count as below
// 0x20, so UTF-8 text would be refused.
bool HasControlCharacters(std::string_view value) {
  for (char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) return true;
  }
  return false;
}

// Accepts the text only if the number fills all of it: "12x" stops early, an overflow sets ec, and
// from_chars takes no leading space or plus sign.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const auto* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), last, value);
  if (text.empty() || ec != std::errc{} || ptr != last) return std::nullopt;
  return value;
}

void AppendParam(std::string& url, std::string_view name, std::string_view value) {
  url += url.find('?') == std::string::npos ? '?' : '&';
  url += name;
  url += '=';
  url += PercentEncode(value);
}

}  // namespace

UnixClock SystemUnixClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
}

Presigner::Presigner(std::string secret, std::string base_url, std::uint64_t default_max_bytes,
                     UnixClock clock)
    : secret_(std::move(secret)),
      base_url_(std::move(base_url)),
      default_max_bytes_(default_max_bytes),
      clock_(std::move(clock)) {
  while (!base_url_.empty() && base_url_.back() == '/') base_url_.pop_back();
}

// The field order and the first line are part of the signature. Changing either, or adding a
// field, invalidates every URL issued before.
std::string Presigner::Signature(const ObjectGrant& grant) const {
  std::string text = "TAV1-HMAC-SHA256\n";
  AppendField(text, MethodName(grant.method));
  AppendField(text, grant.tenant_id);
  AppendField(text, grant.key);
  AppendField(text, std::to_string(grant.expires_at));
  AppendField(text, std::to_string(grant.max_bytes));
  AppendField(text, grant.checksum_sha256);
  AppendField(text, grant.content_type);
  AppendField(text, grant.response_content_type);
  AppendField(text, grant.response_content_disposition);
  return HexEncode(HmacSha256(secret_, text));
}

Result<std::string> Presigner::Sign(ObjectGrant grant, std::chrono::seconds lifetime) const {
  if (auto s = ValidateTenantId(grant.tenant_id); !s.ok()) return s.error();
  if (auto s = ValidateObjectKey(grant.key); !s.ok()) return s.error();
  if (lifetime.count() < 1 || lifetime > kMaxPresignLifetime) {
    return Error::InvalidArgument("presigned URL lifetime must be 1 second to 7 days");
  }
  if (!grant.checksum_sha256.empty() && !ParseChecksumHeader(grant.checksum_sha256)) {
    return Error::InvalidArgument("checksum must be base64 of a 32-byte SHA-256 digest");
  }
  for (const auto* value :
       {&grant.content_type, &grant.response_content_type, &grant.response_content_disposition}) {
    if (HasControlCharacters(*value)) {
      return Error::InvalidArgument("header values may not contain control characters");
    }
  }
  // Conditions of the other method are dropped because the URL will not carry them. Verify leaves
  // those fields at their defaults, so a leftover value would make its signature differ.
  if (grant.method == ObjectMethod::kGet) {
    grant.max_bytes = 0;
    grant.checksum_sha256.clear();
    grant.content_type.clear();
  } else {
    // Zero and anything above the limit both become the limit: with a limit of 100, requests for 0
    // and 500 give 100, while 40 stays 40.
    if (grant.max_bytes == 0 || grant.max_bytes > default_max_bytes_) {
      grant.max_bytes = default_max_bytes_;
    }
    grant.response_content_type.clear();
    grant.response_content_disposition.clear();
  }
  // The URL carries an absolute time, so a clock at 1000 and a lifetime of 60 give 1060. It must
  // be set before Signature runs.
  grant.expires_at = clock_() + lifetime.count();

  std::string url = base_url_;
  url += kObjectsPathPrefix;
  url += grant.tenant_id;
  url += '/';
  url += grant.key;  // both are in the unreserved alphabet: no escaping needed
  AppendParam(url, kExpiresParam, std::to_string(grant.expires_at));
  if (grant.method == ObjectMethod::kPut) {
    AppendParam(url, kMaxBytesParam, std::to_string(grant.max_bytes));
    // An empty condition is left out of the URL; Verify reads the absent parameter as empty, so
    // the signed text is the same.
    if (!grant.checksum_sha256.empty()) AppendParam(url, kChecksumParam, grant.checksum_sha256);
    if (!grant.content_type.empty()) AppendParam(url, kContentTypeParam, grant.content_type);
  } else {
    if (!grant.response_content_type.empty()) {
      AppendParam(url, kResponseTypeParam, grant.response_content_type);
    }
    if (!grant.response_content_disposition.empty()) {
      AppendParam(url, kResponseDispositionParam, grant.response_content_disposition);
    }
  }
  // The signature covers the grant's values, not the URL text, so the order of the parameters does
  // not matter to Verify.
  AppendParam(url, kSignatureParam, Signature(grant));
  return url;
}

Result<ObjectGrant> Presigner::Verify(std::string_view method, std::string_view target) const {
  ObjectGrant grant;
  if (method == "PUT") {
    grant.method = ObjectMethod::kPut;
  } else if (method == "GET" || method == "HEAD") {
    // HEAD becomes kGet, so Signature writes "GET" for it and a URL signed for GET matches.
    grant.method = ObjectMethod::kGet;
  } else {
    return Error::InvalidArgument("method not allowed on objects");
  }

  const auto question = target.find('?');
  const auto path = target.substr(0, question);
  if (!path.starts_with(kObjectsPathPrefix)) return Error::InvalidArgument("not an object path");
  const auto rest = path.substr(kObjectsPathPrefix.size());
  // The first slash ends the tenant id, which cannot contain one; the rest is the key, so "t1/a/b"
  // gives "t1" and "a/b". The path is not percent-decoded, and a '%' fails validation.
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) return Error::InvalidArgument("object path has no key");
  grant.tenant_id = std::string(rest.substr(0, slash));
  grant.key = std::string(rest.substr(slash + 1));
  if (auto s = ValidateTenantId(grant.tenant_id); !s.ok()) return s.error();
  if (auto s = ValidateObjectKey(grant.key); !s.ok()) return s.error();

  auto params = ParseQuery(question == std::string_view::npos ? "" : target.substr(question + 1));
  if (!params) return Error::InvalidArgument("malformed query string");
  // UniqueParam also answers nullopt for a repeated name, so a doubled signature or expiry counts
  // as missing.
  auto signature = UniqueParam(*params, kSignatureParam);
  auto expires = UniqueParam(*params, kExpiresParam);
  if (!signature || !expires) {
    return Error::Unauthorized("Query-string authentication requires the " +
                               std::string(kSignatureParam) + " and " + std::string(kExpiresParam) +
                               " parameters");
  }
  auto expires_at = ParseNumber<std::int64_t>(*expires);
  if (!expires_at) return Error::InvalidArgument("malformed expiry");
  grant.expires_at = *expires_at;

  if (grant.method == ObjectMethod::kPut) {
    auto max_bytes = UniqueParam(*params, kMaxBytesParam);
    auto parsed = max_bytes ? ParseNumber<std::uint64_t>(*max_bytes) : std::nullopt;
    if (!parsed) return Error::Unauthorized("upload URL has no valid size limit");
    grant.max_bytes = *parsed;
    // A repeated parameter reads as empty here, so a URL signed with a value for it then fails the
    // signature check.
    grant.checksum_sha256 = UniqueParam(*params, kChecksumParam).value_or("");
    grant.content_type = UniqueParam(*params, kContentTypeParam).value_or("");
  } else {
    grant.response_content_type = UniqueParam(*params, kResponseTypeParam).value_or("");
    grant.response_content_disposition =
        UniqueParam(*params, kResponseDispositionParam).value_or("");
  }

  // The comparison should not reveal through its timing how much of a guessed signature was right.
  if (!ConstantTimeEquals(Signature(grant), *signature)) {
    return Error::Unauthorized(
        "The request signature we calculated does not match the signature you provided.");
  }
  // The expiry second itself still counts: with 1060, a request at 1060 passes and one at 1061 is
  // refused.
  if (clock_() > grant.expires_at) return Error::Forbidden("Request has expired");
  return grant;
}

}  // namespace tavrimo::objects
