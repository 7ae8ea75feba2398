#pragma once
// Which browser origins may call object URLs, and the answers to their preflights. Presigned
// URLs are fetched from the interface's own origins: the desktop host's scheme, the dev server
// and a loopback-served build.

#include <string>
#include <string_view>
#include <vector>

namespace tavrimo::objects {

struct CorsPolicy {
  /// Origins allowed exactly (compared case-sensitively, as browsers send them).
  std::vector<std::string> origins = {"tavrimo://localhost", "http://localhost:5173"};
  /// Also allow "http://127.0.0.1:<port>" for any port (the backend serving the interface).
  bool allow_loopback_any_port = true;
  /// Request headers a preflight may ask for (lower case).
  std::vector<std::string> allowed_headers = {"content-type", "x-amz-checksum-sha256"};

  bool AllowsOrigin(std::string_view origin) const;
  /// Whether every header in a comma-separated Access-Control-Request-Headers is allowed.
  bool AllowsHeaders(std::string_view requested) const;
};

/// Methods object URLs answer to, as listed in Access-Control-Allow-Methods.
inline constexpr std::string_view kObjectMethods = "GET, PUT, HEAD";
/// Response headers the browser may read.
inline constexpr std::string_view kExposedHeaders = "ETag, x-amz-checksum-sha256";

}  // namespace tavrimo::objects
