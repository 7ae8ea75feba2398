// PNG copies: a well-formed chunk sequence holding only pixel-describing chunks, ending at IEND
// with nothing after it.

#include <array>
#include <cstdint>
#include <string>

#include "redaction/copy_verifier.h"

namespace tavrimo::redaction {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

// The caller must make sure that four bytes exist at `at`. The bytes 00 00 00 0D give 13; without
// the unsigned cast, a byte above 0x7F would be sign-extended and spoil the higher bits.
std::uint32_t ReadBigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint32_t Crc32(std::string_view data) {
  // The table holds the remainder for each byte value and is built on the first call, so the loop
  // below takes one lookup per byte instead of eight shifts.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : data) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

/// Chunks that only describe how to show the pixels. Everything else (text, EXIF, private
/// chunks) could carry words or an older picture, so it is refused.
bool IsPixelChunk(std::string_view type) {
  static constexpr std::array<std::string_view, 12> kAllowed = {"IHDR", "PLTE", "IDAT", "IEND",
                                                                "tRNS", "gAMA", "cHRM", "sRGB",
                                                                "iCCP", "sBIT", "pHYs", "bKGD"};
  for (auto allowed : kAllowed) {
    if (type == allowed) return true;
  }
  return false;
}

}  // namespace

Status VerifyPlainPng(std::string_view bytes) {
  if (!bytes.starts_with(kSignature))
    return Error::InvalidArgument("the blacked-out copy is not a PNG picture");
  std::size_t at = kSignature.size();
  bool first = true;
  while (true) {
    // 12 is a chunk without data: length, type and checksum at 4 bytes each. The subtraction
    // cannot wrap, because `at` starts within the matched signature's size and moves only past
    // chunks that fit.
    if (bytes.size() - at < 12)
      return Error::InvalidArgument("the blacked-out picture is cut short (no end chunk)");
    const std::uint32_t length = ReadBigEndian32(bytes, at);
    if (length > bytes.size() - at - 12)
      return Error::InvalidArgument(
          "the blacked-out picture is cut short (a chunk runs past the end)");
    const std::string_view type = bytes.substr(at + 4, 4);
    const std::string_view typed_data = bytes.substr(at + 4, 4 + length);
    // The checksum covers type and data but not the length field. For a 13-byte IHDR at 8, it
    // covers bytes 12 to 28 and is stored at 8 + 8 + 13 = 29.
    if (Crc32(typed_data) != ReadBigEndian32(bytes, at + 8 + length))
      return Error::InvalidArgument(
          "the blacked-out picture is damaged (a chunk checksum is wrong)");
    if (first && type != "IHDR")
      return Error::InvalidArgument(
          "the blacked-out picture is damaged (it does not start with IHDR)");
    first = false;
    if (!IsPixelChunk(type)) {
      std::string printable;
      // The type comes straight from the file, so bytes outside printable ASCII become '?' before
      // they reach the message.
      for (char c : type) printable += (c >= 0x20 && c < 0x7F) ? c : '?';
      return Error::InvalidArgument("the blacked-out picture still carries hidden information (a " +
                                    printable + " chunk); save it again without metadata");
    }
    // Moving on before the IEND test leaves `at` just past that chunk, which the comparison with
    // the file size after the loop relies on.
    at += 12 + length;
    if (type == "IEND") break;
  }
  if (at != bytes.size())
    return Error::InvalidArgument("the blacked-out picture has extra data after its end");
  return Status::Ok();
}

}  // namespace tavrimo::redaction
