/*
 * Turns detected personal information and telltale phrases into suggested exemptions. Detections
 * come first and together support paragraph "b"; then the lower-cased text is searched for the
 * phrases of each ground, in the order of the list. Both routes end in the same local function,
 * which picks a matching candidate that has not been used yet and appends it to the result. The
 * result therefore keeps the order in which the reasons were tried.
 */
#include "review/exemption_suggester.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/ascii.h"

namespace tavrimo::review {
namespace {

/// One paragraph of the statute's list of exemptions and the words that point at it.
struct Ground {
  std::string_view paragraph;  // "b" for §87(2)(b)
  // Must be written in lower case, because they are looked up in lower-cased text.
  std::vector<std::string_view> phrases;
  std::string_view reasoning;
};

// Built on the first call and shared afterwards. The order of entries is the order in which
// suggestions come out, and "b" is absent because it is argued from the detections instead.
const std::vector<Ground>& Grounds() {
  static const std::vector<Ground> kGrounds = {
      {"a",
       {"hipaa", "protected health information", "medical record", "diagnosis", "ferpa",
        "sealed pursuant", "youthful offender", "child protective"},
       "The file mentions records that another law keeps confidential (for example health, "
       "education or sealed records)."},
      {"e",
       {"investigation", "incident report", "arrest", "suspect", "confidential informant",
        "case number", "detective", "criminal complaint", "search warrant"},
       "The file looks like law-enforcement material; releasing it could interfere with an "
       "investigation or proceeding or reveal a confidential source."},
      {"f",
       {"order of protection", "protective order", "domestic violence", "threat", "undercover",
        "safe house"},
       "The file contains details that could endanger someone's life or safety."},
      {"g",
       {"draft", "internal memo", "recommendation", "for discussion", "predecisional",
        "pre-decisional", "not for distribution", "deliberative"},
       "The file looks like internal, non-final agency material (drafts, recommendations, "
       "discussion)."},
      {"i",
       {"password", "firewall", "network diagram", "ip address", "vpn", "credentials",
        "server configuration", "security camera locations"},
       "The file describes computer systems or security arrangements whose disclosure could "
       "put them at risk."},
      {"d",
       {"trade secret", "proprietary", "confidential commercial", "competitive position"},
       "The file contains material a business submitted as a trade secret or that could harm "
       "its competitive position."},
      {"c",
       {"collective bargaining", "sealed bid", "bid evaluation", "contract negotiation"},
       "The file concerns a contract award or bargaining that is still under way."},
  };
  return kGrounds;
}

// Keyed by the category strings of the detector. A category without an entry here appears in the
// reasoning under its own name.
const std::map<std::string, std::string>& CategoryWords() {
  static const std::map<std::string, std::string> kWords = {
      {"ssn", "Social Security numbers"},
      {"dob", "dates of birth"},
      {"phone", "phone numbers"},
      {"email", "e-mail addresses"},
      {"address", "home addresses"},
      {"financial", "account or card numbers"},
      {"witness", "names of witnesses or victims"},
      {"other", "names of private people"}};
  return kWords;
}

/// Whether the candidate cites paragraph `p` of §87(2): by its citation, or by the built-in
/// pack's id form ("87-2-b-…").
bool Cites(const ExemptionCandidate& c, std::string_view p) {
  // The closing parenthesis and the final hyphen are part of the search, so "b" does not match an
  // id that starts with "87-2-bb-".
  const std::string citation = AsciiLower(c.citation), id = AsciiLower(c.id);
  return citation.find("87(2)(" + std::string(p) + ")") != std::string::npos ||
         id.starts_with("87-2-" + std::string(p) + "-");
}

// Looks at each occurrence until one begins a word: "threat" is found in "threatened", but
// "suspect" is not found in "unsuspecting". Checking a to z is enough because the text is already
// in lower case.
bool Contains(const std::string& lower_text, std::string_view phrase) {
  for (std::size_t at = lower_text.find(phrase); at != std::string::npos;
       at = lower_text.find(phrase, at + 1)) {
    const auto alpha = [](char c) { return c >= 'a' && c <= 'z'; };
    const bool start = at == 0 || !alpha(lower_text[at - 1]);
    const std::size_t end = at + phrase.size();
    // A word may go on ("investigations", "arrested"), but not begin inside another word.
    if (start && end <= lower_text.size()) return true;
  }
  return false;
}

}  // namespace

std::vector<ExemptionSuggestion> SuggestExemptions(
    std::string_view text, const std::vector<PiiDetection>& detections,
    const std::vector<ExemptionCandidate>& candidates) {
  std::vector<ExemptionSuggestion> out;
  std::set<std::string> cited;
  // Adds at most one suggestion a call. If several candidates cite the paragraph, the first unused
  // one in the caller's order wins; if none does, the reason is dropped.
  const auto cite = [&](std::string_view paragraph, const std::string& reasoning,
                        double confidence) {
    for (const auto& c : candidates) {
      if (!Cites(c, paragraph) || cited.count(c.id) > 0) continue;
      cited.insert(c.id);
      out.push_back({c.id, c.label, c.citation, reasoning, confidence});
      return;
    }
  };
  // The guard is also what allows the iterator from max_element to be dereferenced below.
  if (!detections.empty()) {
    std::vector<std::string> kinds;
    for (const auto& d : detections) {
      const auto it = CategoryWords().find(d.category);
      const std::string word = it == CategoryWords().end() ? d.category : it->second;
      if (std::find(kinds.begin(), kinds.end(), word) == kinds.end()) kinds.push_back(word);
    }
    std::string list;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      // Three kinds read "Social Security numbers, phone numbers and e-mail addresses"; two are
      // joined by " and " alone.
      list += (k == 0 ? "" : k + 1 == kinds.size() ? " and " : ", ") + kinds[k];
    }
    const double best =
        std::max_element(detections.begin(), detections.end(), [](const auto& a, const auto& b) {
          return a.confidence < b.confidence;
        })->confidence;
    cite("b",
         "The file contains " + list +
             "; releasing them could be an unwarranted invasion of personal privacy.",
         best);
  }
  const std::string lower = AsciiLower(text);
  for (const auto& ground : Grounds()) {
    // Counts different phrases, not occurrences: "draft" ten times is one hit and gives 0.5, while
    // "draft" plus "recommendation" gives 0.7.
    int hits = 0;
    for (auto phrase : ground.phrases) hits += Contains(lower, phrase) ? 1 : 0;
    if (hits == 0) continue;
    cite(ground.paragraph, std::string(ground.reasoning), hits >= 2 ? 0.7 : 0.5);
  }
  return out;
}

}  // namespace tavrimo::review
