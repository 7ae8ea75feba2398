#pragma once
// Finds personal information in a file's text on this machine (nothing is sent anywhere): U.S.
// Social Security numbers, phone numbers, e-mail addresses, dates of birth named as such,
// street addresses, payment card numbers, bank routing numbers and person names introduced by
// a title or a role. Every finding is a suggestion for a reviewer; nothing is hidden from it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrimo::review {

struct PiiDetection {
  std::string category;  // ssn, phone, email, dob, address, financial, witness, other
  std::string kind;      // what was recognised: "ssn", "card", "routing", "name", …
  std::string snippet;   // the text found; account-like numbers keep only their last four
  std::string locator;   // "line <n>"
  double confidence = 0;
  std::size_t offset = 0;  // byte offset of the finding in the text
  std::size_t length = 0;  // byte length of the finding
};

struct PiiOptions {
  std::size_t max_detections = 500;
};

/// The findings in `text`, in order of their position; overlapping findings keep the first.
std::vector<PiiDetection> DetectPersonalInfo(std::string_view text, const PiiOptions& options = {});

/// Checks exposed for their own tests.
bool IsPlausibleSsn(std::string_view nine_digits);
bool PassesLuhn(std::string_view digits);
bool PassesAbaChecksum(std::string_view nine_digits);

}  // namespace tavrimo::review
