#pragma once
// Comparison of secrets (keys, signatures, code hashes) whose time does not depend on where
// the first difference is.

#include <string_view>

namespace tavrimo {

/// Whether `a` and `b` are equal. Different lengths are unequal at once (a length is no secret
/// here: every compared value has a fixed, public length); equal lengths are compared in
/// constant time.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace tavrimo
