#pragma once
// Percent-encoding and query-string parsing for presigned URLs.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrimo::objects {

/// Encodes everything except RFC 3986 unreserved characters.
std::string PercentEncode(std::string_view text);
/// Decodes %XX escapes and '+' as space (form encoding, as browsers send queries).
/// nullopt on a malformed escape.
std::optional<std::string> PercentDecode(std::string_view text);

using QueryParams = std::vector<std::pair<std::string, std::string>>;

/// Parses "a=1&b=2" (without the '?'); nullopt when an escape is malformed.
std::optional<QueryParams> ParseQuery(std::string_view query);
/// The value of the one parameter named `name`; nullopt when absent or repeated (a repeated
/// signed parameter is ambiguous, so it is refused rather than guessed).
std::optional<std::string> UniqueParam(const QueryParams& params, std::string_view name);

}  // namespace tavrimo::objects
