/*
 * Decides whether an origin and the headers named in a preflight fit the policy. Both checks read
 * the CorsPolicy fields without changing them, and a request without an Origin is never treated as
 * allowed.
 */
#include "objects/cors.h"

#include <algorithm>
#include <cctype>

#include "core/ascii.h"

namespace tavrimo::objects {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool CorsPolicy::AllowsOrigin(std::string_view origin) const {
  if (origin.empty()) return false;
  if (std::find(origins.begin(), origins.end(), origin) != origins.end()) return true;
  constexpr std::string_view kLoopback = "http://127.0.0.1:";
  if (allow_loopback_any_port && origin.starts_with(kLoopback)) {
    const auto port = origin.substr(kLoopback.size());
    return !port.empty() && port.size() <= 5 &&
           std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  return false;
}

// Consumes the list one comma at a time. Requested names are lowercased but the configured ones
// are not, so allowed_headers must hold lower case. "Content-Type, X-Foo" passes its first name
// under the default list and fails on "x-foo". An empty list is allowed.
bool CorsPolicy::AllowsHeaders(std::string_view requested) const {
  while (!requested.empty()) {
    const auto comma = requested.find(',');
    const auto name = AsciiLower(Trim(requested.substr(0, comma)));
    requested = comma == std::string_view::npos ? std::string_view{} : requested.substr(comma + 1);
    if (name.empty()) continue;
    if (std::find(allowed_headers.begin(), allowed_headers.end(), name) == allowed_headers.end()) {
      return false;
    }
  }
  return true;
}

}  // namespace tavrimo::objects
