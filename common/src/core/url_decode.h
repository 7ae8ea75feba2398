#pragma once
// Percent-decoding of URL paths and query strings.

#include <optional>
#include <string>
#include <string_view>

namespace tavrimo {

enum class PlusSign {
  kKept,     // paths: '+' is itself
  kIsSpace,  // query strings and forms, as browsers send them
};

/// Decodes %XX escapes (either case). nullopt on a '%' not followed by two hex digits.
std::optional<std::string> PercentDecode(std::string_view text, PlusSign plus = PlusSign::kKept);

}  // namespace tavrimo
