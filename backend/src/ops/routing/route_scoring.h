#pragma once
// Automatic routing's ranking: each department is a small document (its name, its slug and the
// names and keywords of the record series it keeps) and the request text is the query. Ranked
// with BM25 over single words and adjacent word pairs, so a matching phrase ("body camera")
// weighs more than the same words scattered. Pure computation: nothing leaves the process.

#include <string>
#include <string_view>
#include <vector>

namespace tavrimo::ops::routing {

struct DepartmentDoc {
  std::string dept_id;
  std::string name;
  std::string slug;
  struct Series {
    std::string name;
    std::vector<std::string> keywords;
  };
  std::vector<Series> series;
};

struct DepartmentScore {
  std::string dept_id;
  double score = 0;       // raw BM25
  double confidence = 0;  // 0..1: share of all departments' score × strength of the match
  std::vector<std::string> matched_terms;   // the request's words and pairs that matched
  std::vector<std::string> matched_series;  // record series whose name or keywords matched
};

/// Lower-cased words of `text` (letters and digits; other characters split), with a plural
/// "s" taken off words longer than three letters and common English filler words dropped.
std::vector<std::string> Words(std::string_view text);

/// Every department with a score above zero, best first (ties by department order).
std::vector<DepartmentScore> RankDepartments(std::string_view request_text,
                                             const std::vector<DepartmentDoc>& departments);

/// The one-line reason shown with a suggestion.
std::string Rationale(const DepartmentScore& score, std::string_view department_name);

}  // namespace tavrimo::ops::routing
