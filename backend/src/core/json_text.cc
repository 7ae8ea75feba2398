/*
 * Checks and parses JSON text that comes from outside, and writes code points as UTF-8.
 * ParseUntrustedJson runs two flat scans over the raw bytes, first for the encoding and then for
 * the nesting, and builds a tree only when both pass. JsonFieldValue sends string values down the
 * same path with the default depth limit. The functions keep no state between calls.
 */
#include "core/json_text.h"

#include <cstdint>

namespace tavrimo {

// Tracks the current depth and its high-water mark: `[[1],{}]` reaches 2 twice and yields 2.
// Bracket kinds are not matched against each other, so the parser still has to judge the
// structure.
std::size_t JsonNestingDepth(std::string_view text, std::size_t give_up) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          if (deepest > give_up) return deepest;
        }
        break;
      case ']':
      case '}':
        // A stray closer at depth 0 is ignored, since decrementing would wrap the unsigned count.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t cp = 0;
    // The smallest code point that needs this many bytes. C0 80 decodes to 0, which is below 0x80,
    // and is refused as overlong.
    std::uint32_t least = 0;
    if ((b & 0xE0) == 0xC0) {
      length = 2;
      cp = b & 0x1F;
      least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3;
      cp = b & 0x0F;
      least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4;
      cp = b & 0x07;
      least = 0x10000;
    } else {
      return false;  // a continuation byte without a lead, or 0xF8–0xFF
    }
    if (i + length > n) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = p[i + k];
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

Result<nlohmann::json> ParseUntrustedJson(std::string_view text, std::size_t max_depth) {
  if (!IsValidUtf8(text)) return Error::InvalidArgument("the text is not valid UTF-8");
  // The limit doubles as `give_up`, so the scan of a hostile text ends at the first bracket past
  // it.
  if (JsonNestingDepth(text, max_depth) > max_depth) {
    return Error::InvalidArgument("the JSON is nested more than " + std::to_string(max_depth) +
                                  " levels deep");
  }
  auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return Error::InvalidArgument("the text is not valid JSON");
  return value;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

nlohmann::json JsonFieldValue(const nlohmann::json& value) {
  if (!value.is_string()) return value;
  auto parsed = ParseUntrustedJson(value.get<std::string>());
  // The text `null` and text that fails to parse both come back as null, so a caller cannot tell
  // them apart here.
  return parsed.ok() ? std::move(parsed).value() : nlohmann::json();
}

}  // namespace tavrimo
