/*
 * Decodes the text one code point at a time, turns each into one or two UTF-16 units and folds
 * them into a running hash. Malformed input ends the walk at once with nullopt, so no partial hash
 * gets out.
 */
#include "ops/campaigns/letter_fingerprint.h"

#include <cstdint>
#include <cstdio>

namespace tavrimo::ops {
namespace {

constexpr std::uint32_t kFnvOffset = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

// Takes the whole 16-bit unit in one step, not byte by byte; the product wraps modulo 2^32.
void MixUnit(std::uint32_t& hash, std::uint32_t unit) {
  hash ^= unit;
  hash *= kFnvPrime;
}

}  // namespace

std::optional<std::string> LetterFingerprint(std::string_view utf8) {
  std::uint32_t hash = kFnvOffset;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t extra = 0;
    std::uint32_t point = 0;
    if (lead < 0x80) {
      point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      point = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // Keeps the loop below inside the text: a two-byte lead at index 4 of 5 bytes is refused.
    if (i + extra >= utf8.size() && extra > 0) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // C0 80, for example, decodes to 0, below the two-byte minimum of 0x80.
    if (point < kLeast[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return std::nullopt;
    if (point >= 0x10000) {
      // U+1F600 gives v = 0xF600, hence D83D and DE00.
      const std::uint32_t v = point - 0x10000;
      MixUnit(hash, 0xD800 + (v >> 10));
      MixUnit(hash, 0xDC00 + (v & 0x3FF));
    } else {
      MixUnit(hash, point);
    }
    i += extra + 1;
  }
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
  return std::string(text);
}

}  // namespace tavrimo::ops
