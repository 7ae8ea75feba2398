#pragma once
// Presigned object URLs. A URL grants one method on one object until an expiry:
//
//   <base>/objects/<tenant>/<key>?X-Tav-Expires=<unix seconds>[&…]&X-Tav-Signature=<hex>
//
// The signature is HMAC-SHA256, under the key from signing_key.h, over the method, tenant, key,
// expiry and every optional condition below (each length-prefixed, so no two grants share a
// signed text). Optional parameters:
//   PUT  X-Tav-Max-Bytes     largest body accepted (always present on PUT URLs)
//        X-Tav-Checksum      the x-amz-checksum-sha256 value the upload must carry
//        X-Tav-Content-Type  the Content-Type the upload must carry
//   GET  response-content-type, response-content-disposition   headers of the answer
// HEAD is allowed wherever GET is. Unknown parameters are ignored (they are not signed and
// change nothing).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::objects {

enum class ObjectMethod { kGet, kPut };

/// Seconds since the Unix epoch; replaced in tests.
using UnixClock = std::function<std::int64_t()>;
UnixClock SystemUnixClock();

inline constexpr std::chrono::seconds kMaxPresignLifetime{7 * 24 * 3600};

/// What a URL allows. Produced by Presigner::Verify; also the input of Presigner::Sign.
struct ObjectGrant {
  ObjectMethod method = ObjectMethod::kGet;
  std::string tenant_id;
  std::string key;
  std::int64_t expires_at = 0;  // unix seconds; the URL is refused after this second
  // PUT conditions.
  std::uint64_t max_bytes = 0;  // 0 → the store's limit (filled in by Sign)
  std::string checksum_sha256;  // base64 digest, or empty
  std::string content_type;     // or empty
  // GET answer headers.
  std::string response_content_type;
  std::string response_content_disposition;
};

/// Signs and checks presigned URLs. Thread-safe (immutable after construction).
class Presigner {
 public:
  /// `secret` is the raw signing key; `base_url` the public origin of the backend as the client
  /// reaches it (e.g. "http://127.0.0.1:8787", no trailing slash); `default_max_bytes` the
  /// object size limit written into PUT URLs that name none.
  Presigner(std::string secret, std::string base_url, std::uint64_t default_max_bytes,
            UnixClock clock = SystemUnixClock());

  /// A URL granting `method` on tenant/key for `lifetime` (1 s … 7 days). Fails on an invalid
  /// tenant or key, a bad checksum, or a header value with control characters.
  Result<std::string> Sign(ObjectGrant grant, std::chrono::seconds lifetime) const;

  /// Checks a request's method ("GET", "HEAD", "PUT") and target ("/objects/…?…").
  /// Errors: kInvalidArgument (not an object URL, bad tenant/key, malformed parameters),
  /// kUnauthorized (signature missing or wrong: other key, other method, tampered),
  /// kForbidden (expired). The signature is checked before the expiry so that an attacker
  /// learns nothing about forged URLs.
  Result<ObjectGrant> Verify(std::string_view method, std::string_view target) const;

  const std::string& base_url() const { return base_url_; }
  std::uint64_t default_max_bytes() const { return default_max_bytes_; }

 private:
  std::string Signature(const ObjectGrant& grant) const;

  std::string secret_;
  std::string base_url_;
  std::uint64_t default_max_bytes_;
  UnixClock clock_;
};

/// The path prefix under which objects are served.
inline constexpr std::string_view kObjectsPathPrefix = "/objects/";

}  // namespace tavrimo::objects
