/*
 * Maps a request path to the key of an embedded asset and a key to its content type. The caller
 * supplies the existence test, so the lookup itself touches no asset set.
 */
#include "shell/asset_lookup.h"

#include <array>
#include <utility>

#include "core/url_decode.h"

namespace tavrimo::shell {

std::string percent_decode(std::string_view text) {
  auto decoded = PercentDecode(text);
  return decoded ? std::move(*decoded) : std::string(text);
}

std::string resolve_asset_key(std::string_view request_path,
                              const std::function<bool(std::string_view)>& exists) {
  // This runs before decoding, so an escaped slash at the end is kept. "/" becomes empty and
  // "/docs/" ends up as "docs".
  if (!request_path.empty() && request_path.back() == '/') request_path.remove_suffix(1);
  std::string key = percent_decode(request_path);
  if (key.empty()) {
    key = "index.html";
  } else if (key.front() == '/') {
    key.erase(0, 1);
  }
  // An exact key wins over the ".html" form: "/settings" tries "settings", then "settings.html",
  // then falls back to index.html, which is returned without asking exists.
  if (exists(key)) return key;
  std::string with_html = key + ".html";
  if (exists(with_html)) return with_html;
  return "index.html";
}

std::string_view asset_content_type(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
  }};
  // Every suffix starts with its only dot, so at most one can match and the order is free. The
  // comparison is case-sensitive: "A.PNG" gets the fallback type.
  for (const auto& [suffix, type] : kTypes) {
    if (key.size() >= suffix.size() && key.substr(key.size() - suffix.size()) == suffix)
      return type;
  }
  return "application/octet-stream";
}

}  // namespace tavrimo::shell
