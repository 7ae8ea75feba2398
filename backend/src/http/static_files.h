#pragma once
// Serving the built interface to browsers: path resolution with the single-page fallback.
// Pure functions; the file system is reached only through `FileExists`.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrimo::http {

/// Percent-decodes a URL path. Returns nullopt for malformed escapes or an embedded NUL.
std::optional<std::string> PercentDecode(std::string_view path);

/// Resolves a request target (path plus optional query) to a file under `root`.
/// Order: the exact file, then `<path>.html`, then `index.html` (so deep links load the
/// interface). Paths that try to leave `root` (`..`, absolute components) resolve to nothing.
std::optional<std::filesystem::path> ResolveStaticPath(
    std::string_view target, const std::filesystem::path& root,
    const std::function<bool(const std::filesystem::path&)>& file_exists);

/// Whether a Host header names an agency's portal sub-domain `<slug>.<portal_base>` (one label,
/// lower-case letters, digits and inner hyphens; any port ignored), as the interface decides it.
bool IsPortalHost(std::string_view host, std::string_view portal_base);

/// The content type for a file name by its extension; `application/octet-stream` otherwise.
std::string_view ContentTypeFor(std::string_view file_name);

}  // namespace tavrimo::http
