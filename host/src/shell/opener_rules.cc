/*
 * Compares the text before the first colon, lowercased in ASCII, with a fixed list of schemes.
 */
#include "shell/opener_rules.h"

#include <array>
#include <string>

namespace tavrimo::shell {

bool is_external_url(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr std::array<std::string_view, 4> kSchemes{"http", "https", "mailto", "tel"};
  for (std::string_view known : kSchemes) {
    // Something must follow the colon: "tel:" has size 4 and its colon at 3, so it is refused.
    if (scheme == known) return url.size() > colon + 1;
  }
  return false;
}

}  // namespace tavrimo::shell
