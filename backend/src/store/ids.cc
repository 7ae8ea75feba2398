/*
 * Makes random hex strings and UTC timestamps for the store. RandomHex fills a buffer from
 * OpenSSL's generator and spells it out as text, while IsoTimestamp formats a time point on its
 * own.
 */
#include "store/ids.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace tavrimo::store {
namespace {

// Throws on failure, so a buffer that was never filled cannot go on to become an identifier.
void Fill(unsigned char* out, std::size_t n) {
  if (RAND_bytes(out, static_cast<int>(n)) != 1) throw std::runtime_error("random source failed");
}

std::string Hex(const unsigned char* data, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    // High half first: the byte 0xA7 becomes "a7".
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0x0F];
  }
  return out;
}

}  // namespace

std::string RandomHex(std::size_t n) {
  std::vector<unsigned char> b(n);
  Fill(b.data(), n);
  return Hex(b.data(), n);
}

std::string IsoTimestamp(std::chrono::system_clock::time_point t) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  // Whole seconds go to the calendar fields and the remainder to the fraction: 1500 ms gives 1
  // second and ".500".
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  // Sized for the widest value every field's type could print, so nothing can be cut off.
  std::array<char, 80> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(ms % 1000));
  return buffer.data();
}

}  // namespace tavrimo::store
