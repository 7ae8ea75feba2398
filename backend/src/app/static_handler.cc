/*
 * Answers GET and HEAD requests from a directory on disk. Each request goes through the same
 * steps: resolve the target to a file, swap in the portal page if the host calls for it, pick a
 * stored compressed copy, then set the caching headers. The handler owns its root and portal base
 * and keeps nothing between requests, so files are read afresh each time.
 */
#include "app/static_handler.h"

#include <fstream>
#include <sstream>

#include "http/static_files.h"

namespace tavrimo::app {

namespace beast_http = boost::beast::http;

http::Handler MakeStaticHandler(std::filesystem::path root, std::string portal_base) {
  return [root = std::move(root), portal_base = std::move(portal_base)](
             const http::Request& request, const http::RequestContext&) {
    if (request.method() != beast_http::verb::get && request.method() != beast_http::verb::head) {
      return http::MakeResponse(request, beast_http::status::method_not_allowed,
                                "method not allowed\n", "text/plain");
    }
    // The error_code overload answers false on a filesystem error instead of throwing, so such a
    // path ends as a 404. Directories count as absent too.
    auto exists = [](const std::filesystem::path& p) {
      std::error_code ec;
      return std::filesystem::is_regular_file(p, ec);
    };
    auto path = http::ResolveStaticPath(request.target(), root, exists);
    // The swap follows resolution, so it covers every target that resolved to index.html. Without
    // a portal.html on disk, portal hosts get index.html.
    if (path && *path == root / "index.html" && exists(root / "portal.html") &&
        http::IsPortalHost(request[beast_http::field::host], portal_base))
      path = root / "portal.html";
    if (!path || !exists(*path)) {
      return http::MakeResponse(request, beast_http::status::not_found, "not found\n",
                                "text/plain");
    }
    // The build leaves Brotli and gzip copies beside the larger files; send the best one the
    // browser takes, with the original's type.
    const auto stored = [&](std::string_view suffix) {
      // The suffix is appended, not substituted: app.js is looked up as app.js.br.
      return exists(std::filesystem::path(path->string() + std::string(suffix)));
    };
    const bool has_br = stored(".br");
    const bool has_gzip = stored(".gz");
    const auto encoding =
        http::ChooseStoredEncoding(request[beast_http::field::accept_encoding], has_br, has_gzip);
    const std::filesystem::path source =
        encoding ? std::filesystem::path(path->string() + std::string(encoding->suffix)) : *path;
    std::ifstream in(source, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    auto response = http::MakeResponse(request, beast_http::status::ok, body.str(),
                                       http::ContentTypeFor(path->filename().string()));
    if (encoding) response.set(beast_http::field::content_encoding, encoding->content_encoding);
    // Sent even when the plain file is chosen; otherwise a shared cache could reuse one encoding
    // for a browser that asked for another.
    if (has_br || has_gzip) response.set(beast_http::field::vary, "Accept-Encoding");
    // Hashed asset names never change; the document itself must always be re-read.
    const bool hashed = path->parent_path().filename() == "assets";
    // Only the immediate parent directory counts: assets/app.js is cached for a year (31536000
    // seconds), while assets/img/a.png is revalidated.
    response.set(beast_http::field::cache_control,
                 hashed ? "public, max-age=31536000, immutable" : "no-cache");
    // Cleared last, so HEAD carries the headers already set for the same GET.
    if (request.method() == beast_http::verb::head) response.body().clear();
    return response;
  };
}

}  // namespace tavrimo::app
