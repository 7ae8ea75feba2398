#pragma once
// UTF-8 checks for text that comes out of containers and documents.

#include <string>
#include <string_view>

namespace tavrimo::unpack {

bool IsValidUtf8(std::string_view text);
/// `text` with every invalid sequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view text);

}  // namespace tavrimo::unpack
