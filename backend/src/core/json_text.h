#pragma once
// JSON text taken from outside (request bodies, realtime messages, AWSJSON values). A tree built
// from it is copied, dumped and compared by recursive functions, so nesting is bounded before
// any tree exists: the text is scanned without recursion first, and invalid UTF-8 is refused
// there too, so nothing downstream meets text it cannot encode again.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/result.h"

namespace tavrimo {

/// Deep enough for any request our clients send (filters nest `and`/`or` a few levels).
inline constexpr std::size_t kMaxJsonDepth = 64;

/// The deepest nesting of arrays and objects in `text` (0 for a scalar), found in one pass
/// without recursion. Brackets inside strings do not count. Stops counting past `give_up`.
std::size_t JsonNestingDepth(std::string_view text, std::size_t give_up = SIZE_MAX);

/// Whether `text` is well-formed UTF-8: no stray continuation bytes, overlong forms,
/// surrogates (U+D800–U+DFFF) or code points past U+10FFFF.
bool IsValidUtf8(std::string_view text);

/// Appends the UTF-8 bytes of code point `cp`; the caller has checked that it is a scalar value.
void AppendUtf8(std::string& out, std::uint32_t cp);

/// Parses JSON from outside. InvalidArgument for invalid UTF-8, nesting deeper than
/// `max_depth`, or text that is not JSON.
Result<nlohmann::json> ParseUntrustedJson(std::string_view text,
                                          std::size_t max_depth = kMaxJsonDepth);

/// A `…Json` field, stored or sent either as JSON text or as the value itself: the parsed text
/// (null when it is not JSON within the limits above), else the value unchanged.
nlohmann::json JsonFieldValue(const nlohmann::json& value);

}  // namespace tavrimo
