/*
 * Tests passwords against the length and character rule, and generates temporary ones built to
 * meet it.
 */
#include "auth/password_policy.h"

#include "auth/secrets.h"

namespace tavrimo::auth {

std::string PasswordPolicyText() {
  return "Password does not conform to policy: it must be " + std::to_string(kMinPasswordLength) +
         " to " + std::to_string(kMaxPasswordLength) +
         " characters long and contain an upper-case letter, a lower-case letter and a digit.";
}

std::optional<std::string> CheckPasswordPolicy(std::string_view password) {
  bool upper = false;
  bool lower = false;
  bool digit = false;
  // Only ASCII letters and digits count towards the three classes, while the length is in bytes:
  // "é" in UTF-8 adds two to the length and satisfies no class.
  for (char c : password) {
    upper = upper || (c >= 'A' && c <= 'Z');
    lower = lower || (c >= 'a' && c <= 'z');
    digit = digit || (c >= '0' && c <= '9');
  }
  const bool ok = password.size() >= kMinPasswordLength && password.size() <= kMaxPasswordLength &&
                  upper && lower && digit;
  if (ok) return std::nullopt;
  return PasswordPolicyText();
}

std::string GenerateTemporaryPassword() {
  // Unambiguous characters only: the password is typed from an e-mail.
  static constexpr std::string_view kUpper = "ABCDEFGHJKLMNPQRSTUVWXYZ";
  static constexpr std::string_view kLower = "abcdefghijkmnopqrstuvwxyz";
  static constexpr std::string_view kDigits = "23456789";
  auto pick = [](std::string_view set) {
    return set[RandomBelow(static_cast<std::uint32_t>(set.size()))];
  };
  std::string password;
  // Four groups of four characters and three hyphens make 19 characters, within the 10 to 256
  // allowed. Each group has an upper-case letter, two lower-case letters and a digit, so the
  // result passes CheckPasswordPolicy whatever is drawn.
  for (int group = 0; group < 4; ++group) {
    if (group > 0) password.push_back('-');
    password.push_back(pick(kUpper));
    password.push_back(pick(kLower));
    password.push_back(pick(kLower));
    password.push_back(pick(kDigits));
  }
  return password;
}

}  // namespace tavrimo::auth
