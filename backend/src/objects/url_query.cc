/*
 * Encodes values for a query string and splits a query into decoded pairs. ParseQuery keeps order
 * and duplicates, leaving UniqueParam to settle repeated names.
 */
#include "objects/url_query.h"

#include "core/url_decode.h"

namespace tavrimo::objects {
namespace {

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

// A plus sign becomes "%2B"; left bare, PercentDecode would turn it into a space.
std::string PercentEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (IsUnreserved(c)) {
      out.push_back(c);
    } else {
      const auto b = static_cast<unsigned char>(c);
      out.push_back('%');
      out.push_back(kDigits[b >> 4]);
      out.push_back(kDigits[b & 0x0f]);
    }
  }
  return out;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  return ::tavrimo::PercentDecode(text, PlusSign::kIsSpace);
}

// Splits before decoding, so an encoded '&' or '=' stays inside its value. "a=1&&b" gives "a" with
// "1" and "b" with an empty value; one malformed escape rejects the whole query.
std::optional<QueryParams> ParseQuery(std::string_view query) {
  QueryParams params;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const auto pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    auto name = PercentDecode(pair.substr(0, eq));
    auto value =
        PercentDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
    if (!name || !value) return std::nullopt;
    params.emplace_back(std::move(*name), std::move(*value));
  }
  return params;
}

// Absent and repeated names both give nullopt, so callers cannot tell them apart.
std::optional<std::string> UniqueParam(const QueryParams& params, std::string_view name) {
  std::optional<std::string> found;
  for (const auto& [key, value] : params) {
    if (key != name) continue;
    if (found) return std::nullopt;
    found = value;
  }
  return found;
}

}  // namespace tavrimo::objects
