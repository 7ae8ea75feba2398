#pragma once
// How a request path of the asset scheme maps to an embedded asset key. Pure functions.

#include <functional>
#include <string>
#include <string_view>

namespace tavrimo::shell {

/// Decodes %XX escapes; a text with a malformed escape is kept as written (it then names no
/// asset and the lookup falls back like any unknown path).
std::string percent_decode(std::string_view text);

/// The key to serve for `request_path`: drop one trailing "/", percent-decode, empty → index.html,
/// else drop the leading "/"; then the key itself, else "<key>.html", else "index.html", so every
/// interface route reloads into the interface.
std::string resolve_asset_key(std::string_view request_path,
                              const std::function<bool(std::string_view)>& exists);

/// The Content-Type header for an asset key, by extension.
std::string_view asset_content_type(std::string_view key);

}  // namespace tavrimo::shell
