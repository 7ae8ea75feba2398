#pragma once
// The user pool's password rule, stated in full in the refusal so people know what to type.

#include <optional>
#include <string>
#include <string_view>

namespace tavrimo::auth {

constexpr std::size_t kMinPasswordLength = 10;
constexpr std::size_t kMaxPasswordLength = 256;

/// The rule as one sentence.
std::string PasswordPolicyText();

/// nullopt when the password is acceptable, else the refusal text (the rule).
std::optional<std::string> CheckPasswordPolicy(std::string_view password);

/// A random password that satisfies the rule (temporary passwords for invitations).
std::string GenerateTemporaryPassword();

}  // namespace tavrimo::auth
