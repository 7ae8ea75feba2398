#pragma once
// Suggests which of the agency's exemptions may fit a file, from the personal information found
// in it and from words that mark the kinds of records the statute lets an agency withhold.
// Only exemptions the caller offered as candidates are ever cited.

#include <string>
#include <string_view>
#include <vector>

#include "review/pii_detector.h"

namespace tavrimo::review {

struct ExemptionCandidate {
  std::string id, label, citation;
};

struct ExemptionSuggestion {
  std::string id, label, citation;
  std::string reasoning;
  double confidence = 0;
};

/// The candidates that fit `text`, strongest reason first, each candidate at most once.
std::vector<ExemptionSuggestion> SuggestExemptions(
    std::string_view text, const std::vector<PiiDetection>& detections,
    const std::vector<ExemptionCandidate>& candidates);

}  // namespace tavrimo::review
