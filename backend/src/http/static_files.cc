/*
 * Decides what a browser gets for a request, without touching the disk itself. ResolveStaticPath
 * decodes a target, refuses unsafe parts and tries candidates through the caller's `file_exists`,
 * falling back to the interface's index page. ContentTypeFor and ChooseStoredEncoding then settle
 * how a chosen file is labelled and whether a compressed copy can stand in for it. IsPortalHost
 * works apart from these, on the Host header alone. No state is kept between calls.
 */
#include "http/static_files.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/url_decode.h"

namespace tavrimo::http {
namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view path) {
  auto decoded = ::tavrimo::PercentDecode(path);
  // A NUL is refused because C file functions would end the path there and open another name than
  // the one checked.
  if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
  return decoded;
}

std::optional<std::filesystem::path> ResolveStaticPath(
    std::string_view target, const std::filesystem::path& root,
    const std::function<bool(const std::filesystem::path&)>& file_exists) {
  // The query is cut off before decoding, so an escaped `%3F` stays part of the file name.
  std::string_view path = target.substr(0, target.find_first_of("?#"));
  auto decoded = PercentDecode(path);
  if (!decoded) return std::nullopt;
  std::string key = std::move(*decoded);
  if (!key.empty() && key.back() == '/') key.pop_back();
  while (!key.empty() && key.front() == '/') key.erase(key.begin());

  const auto index = root / "index.html";
  if (key.empty()) return index;

  std::filesystem::path relative(key);
  // The check runs on the decoded text, so `%2e%2e/x` is refused just like `../x`. It has to stay
  // ahead of the first `file_exists` call.
  for (const auto& part : relative) {
    if (part == ".." || part == "." || part.has_root_directory() || part.has_root_name()) {
      return std::nullopt;
    }
  }
  auto exact = root / relative;
  if (file_exists(exact)) return exact;
  auto html = root / (key + ".html");
  if (file_exists(html)) return html;
  // An agency's public portal is a page of its own, so a requester never loads the workspace.
  const bool portal_path =
      key.starts_with("p/") || ("/" + key).find("/app/p/") != std::string::npos;
  // The leading slash added above lets `app/p/x` match while `myapp/p/x` does not. Without a
  // portal.html the path falls through to the index page.
  if (portal_path && file_exists(root / "portal.html")) return root / "portal.html";
  return index;
}

bool IsPortalHost(std::string_view host, std::string_view portal_base) {
  auto lower = [](std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  // With base `example.com`, `Acme.Example.com:8080` becomes `acme.example.com`, whose slug is the
  // first 16 - 11 - 1 = 4 characters, `acme`. A name with `]` keeps its colons, since they belong
  // to an IPv6 address.
  std::string name = lower(host);
  if (const auto colon = name.rfind(':');
      colon != std::string::npos && name.find(']') == std::string::npos)
    name.erase(colon);
  const std::string base = lower(portal_base);
  // The length test also guarantees a slug of at least one character, which front() and back()
  // below need.
  if (base.empty() || name.size() <= base.size() + 1 || !name.ends_with("." + base)) return false;
  const std::string_view slug(name.data(), name.size() - base.size() - 1);
  if (slug.size() > 63 || slug.front() == '-' || slug.back() == '-') return false;
  // A dot fails here too, which keeps the slug to a single label.
  for (const char c : slug) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

namespace {

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

/// The q-value a header gives `coding`: 1 by default, the `*` entry's value when the coding is
/// not named, -1 when neither appears (not acceptable).
double AcceptedQuality(std::string_view header, std::string_view coding) {
  // For `gzip;q=0.5, *;q=0`, gzip gets 0.5 and br gets the wildcard's 0. A later entry for the
  // same coding replaces an earlier one. `coding` must be lower-case, as only the header's side is
  // lowered.
  double named = -1;
  double wildcard = -1;
  while (!header.empty()) {
    const auto comma = header.find(',');
    std::string_view entry = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    const auto semicolon = entry.find(';');
    std::string token(TrimSpaces(entry.substr(0, semicolon)));
    for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    double q = 1;
    if (semicolon != std::string_view::npos) {
      std::string_view param = TrimSpaces(entry.substr(semicolon + 1));
      if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=') {
        // strtod needs a terminated string, which a view into the header is not.
        const std::string value(param.substr(2));
        char* end = nullptr;
        q = std::strtod(value.c_str(), &end);
        // An unreadable q-value counts as a refusal rather than a guess.
        if (end == value.c_str() || *end != '\0' || !(q >= 0 && q <= 1)) q = 0;
      }
    }
    if (token == coding) named = q;
    if (token == "*") wildcard = q;
  }
  return named >= 0 ? named : wildcard;
}

}  // namespace

std::optional<StoredEncoding> ChooseStoredEncoding(std::string_view accept_encoding, bool has_br,
                                                   bool has_gzip) {
  // The client's ranking between the two is not compared: `gzip;q=1, br;q=0.1` still gets Brotli
  // if that copy exists. Both 0 and -1 fail the test.
  if (has_br && AcceptedQuality(accept_encoding, "br") > 0) return StoredEncoding{"br", ".br"};
  if (has_gzip && AcceptedQuality(accept_encoding, "gzip") > 0)
    return StoredEncoding{"gzip", ".gz"};
  return std::nullopt;
}

std::string_view ContentTypeFor(std::string_view file_name) {
  // The array size must match the number of entries: a spare slot would hold an empty extension,
  // which EndsWith matches for every name reaching it. Matching is case-sensitive.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
      {".map", "application/json"},
      {".pdf", "application/pdf"},
      {".webp", "image/webp"},
  }};
  for (const auto& [ext, type] : kTypes) {
    if (EndsWith(file_name, ext)) return type;
  }
  return "application/octet-stream";
}

}  // namespace tavrimo::http
