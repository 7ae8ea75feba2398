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

/// A stored, build-time compressed copy of a file: `.br` (Brotli) or `.gz` (gzip) beside it.
struct StoredEncoding {
  std::string_view content_encoding;  // "br" or "gzip"
  std::string_view suffix;            // ".br" or ".gz"
};

/// Which stored copy to send for an Accept-Encoding header: Brotli before gzip, each only when
/// the header accepts it (a q-value of 0 refuses; `*` accepts what is not named) and the copy
/// exists. nullopt: send the file as it is.
std::optional<StoredEncoding> ChooseStoredEncoding(std::string_view accept_encoding, bool has_br,
                                                   bool has_gzip);

/// The content type for a file name by its extension; `application/octet-stream` otherwise.
std::string_view ContentTypeFor(std::string_view file_name);

}  // namespace tavrimo::http
