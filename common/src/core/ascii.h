#pragma once
// Case folding of protocol text (header names, e-mail domains, file extensions, keywords):
// ASCII letters only, whatever the process locale, and every other byte (UTF-8 included) kept.

#include <string>
#include <string_view>

namespace tavrimo {

std::string AsciiLower(std::string_view text);

}  // namespace tavrimo
