#pragma once
// The fingerprint of a letter body that a campaign answer is recorded with: 32-bit FNV-1a over
// the body's UTF-16 code units, as eight lower-case hexadecimal digits. The interface computes
// the same value over the same text, so the server can check that the body it is given is the
// one the officer composed.

#include <optional>
#include <string>
#include <string_view>

namespace tavrimo::ops {

/// The fingerprint of `utf8`; nullopt when it is not valid UTF-8.
std::optional<std::string> LetterFingerprint(std::string_view utf8);

}  // namespace tavrimo::ops
