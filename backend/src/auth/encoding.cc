/*
 * Converts between bytes and base32 text by shifting input through a 32-bit buffer, where `bits`
 * counts the low bits not yet consumed.
 */
#include "auth/encoding.h"

#include <sodium.h>

#include <cstdint>
#include <vector>

namespace tavrimo::auth {

namespace {
constexpr std::string_view kBase32Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
}  // namespace

std::string Base32Encode(std::string_view bytes) {
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : bytes) {
    buffer = (buffer << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      out.push_back(kBase32Alphabet[(buffer >> bits) & 0x1Fu]);
    }
  }
  // Pads the last symbol with zero bits on the right: the byte 0xFF first gives 31 ("7"), then its
  // 3 leftover bits become 11100, or 28 ("4").
  if (bits > 0) out.push_back(kBase32Alphabet[(buffer << (5 - bits)) & 0x1Fu]);
  return out;
}

std::optional<std::string> Base32Decode(std::string_view text) {
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=' || c == ' ') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto pos = kBase32Alphabet.find(c);
    if (pos == std::string_view::npos) return std::nullopt;
    buffer = (buffer << 5) | static_cast<std::uint32_t>(pos);
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFFu));
    }
  }
  // Fewer than 8 leftover bits are dropped: "74" carries 10 bits and yields one byte.
  return out;
}

}  // namespace tavrimo::auth
