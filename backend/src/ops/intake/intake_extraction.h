#pragma once
// The local intake extraction: reads who is asking, how to reach them, when it arrived and what
// they want from the text of a dropped e-mail or letter. Plain rules over the text, no network
// and no model: the result is a draft that staff check before anything is saved.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tavrimo::ops {

/// The draft document (`v` 1) with whichever of `requesterName`, `requesterEmail`,
/// `requesterPhone`, `subject`, `recordsSought`, `dateReceived` (YYYY-MM-DD), `departmentHints`
/// (names from `department_names` that the text mentions), `mediumCue` and `feeCue` were found.
/// Fields that were not found are absent; `departmentHints` is always a list.
nlohmann::json ExtractIntakeFields(std::string_view text,
                                   const std::vector<std::string>& department_names);

/// Every e-mail address in `text`, in order of first appearance, without repeats.
std::vector<std::string> FindEmailAddresses(std::string_view text);

/// The first calendar date in `text` written as 2026-03-04, 3/4/2026, "March 4, 2026" or
/// "4 Mar 2026" (the e-mail Date header form), as YYYY-MM-DD; empty when there is none.
std::string FindFirstDate(std::string_view text);

}  // namespace tavrimo::ops
