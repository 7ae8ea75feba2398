/*
 * Decodes URL text in one pass from left to right, so decoded bytes are not examined again.
 */
#include "core/url_decode.h"

#include "core/encoding.h"

namespace tavrimo {

std::optional<std::string> PercentDecode(std::string_view text, PlusSign plus) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: in "100%" the sign is at 3 and 3 + 2 >= 4, so it is
      // refused.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexDigitValue(text[i + 1]);
      const int low = HexDigitValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out.push_back(static_cast<char>((high << 4) | low));
      // The loop's own step passes the third character.
      i += 2;
    } else if (c == '+' && plus == PlusSign::kIsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace tavrimo
