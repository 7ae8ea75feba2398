/*
 * Turns the text of an e-mail or letter into a JSON draft of intake fields by plain pattern
 * matching. ExtractIntakeFields cuts the text, splits it into lines, separates mail headers from
 * the body, then runs one small finder per field. A value from a header wins over one found in the
 * body. The finders report "not found" as an empty string, and PutIfFound leaves such fields out
 * of the draft. Addresses and department names are sought in the whole scanned text, the remaining
 * fallbacks and cues in the body alone.
 */
#include "ops/intake/intake_extraction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <regex>

#include "clock/calendar_date.h"
#include "core/ascii.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Rules that look at the whole text use only its start: a request is stated up front, and the
// regular expressions must stay fast on very long attachments.
constexpr std::size_t kScanLimit = 20000;
constexpr std::size_t kMaxExtractedSubject = 200;
constexpr std::size_t kMaxRecordsSought = 4000;

// The cast comes first because std::isalnum is undefined for negative values, which bytes of
// non-ASCII UTF-8 text can be where char is signed. The domain allows fewer characters than the
// part before the @.
bool IsEmailChar(char c, bool domain) {
  const auto u = static_cast<unsigned char>(c);
  if (std::isalnum(u) != 0 || c == '.' || c == '-') return true;
  return !domain && (c == '_' || c == '+' || c == '%');
}

// Drops every carriage return, so CRLF and LF text give the same lines. The last line is pushed
// even when empty, so the result has at least one element: "" gives one empty line and "a\n" gives
// "a" and "".
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
    } else if (c != '\r') {
      current += c;
    }
  }
  lines.push_back(current);
  return lines;
}

/// Mail-style headers at the top of the text ("From: …", "Subject: …") up to the first blank
/// line, and the body after them. Text that does not start with a header has no headers.
struct Message {
  std::string from, subject, date, body;
};

Message SplitMessage(const std::vector<std::string>& lines) {
  // A header name holds no spaces, so a salutation such as "Dear Clerk:" does not pass for a
  // header.
  static const std::regex kHeader(R"(^([A-Za-z][A-Za-z0-9-]{0,40}):[ \t]*(.*)$)");
  Message message;
  std::size_t i = 0;
  std::string last;
  for (; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) break;
    // Passing over a folded line keeps it from ending the header block; its text is not added to
    // the value above. Before the first header, an indented line falls through to the pattern,
    // fails it and ends the loop.
    if ((line[0] == ' ' || line[0] == '\t') && !last.empty()) continue;  // folded continuation
    std::smatch match;
    if (!std::regex_match(line, match, kHeader)) break;
    last = AsciiLower(match[1].str());
    const std::string value = Trimmed(match[2].str());
    // With repeated headers the first non-empty value is kept.
    if (last == "from" && message.from.empty()) message.from = value;
    if (last == "subject" && message.subject.empty()) message.subject = value;
    if (last == "date" && message.date.empty()) message.date = value;
  }
  // Headers count only when at least one was read and a blank line ended them. In "Re: permits"
  // followed directly by "Please send copies", the first line matches the pattern but the second
  // stops the loop without being blank, so the collected values are thrown away and the whole text
  // becomes the body.
  const bool had_headers = i > 0 && i < lines.size() && lines[i].empty();
  std::size_t body_start = had_headers ? i + 1 : 0;
  if (!had_headers) message = Message{};
  for (std::size_t j = body_start; j < lines.size(); ++j) {
    message.body += lines[j];
    if (j + 1 < lines.size()) message.body += '\n';
  }
  message.body = Trimmed(message.body);
  return message;
}

/// "Jane Roe <jane@x.org>" → name and address; a bare address has no name.
std::pair<std::string, std::string> SplitFrom(const std::string& from) {
  const auto open = from.find('<');
  const auto close = from.find('>', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return {"", Trimmed(from)};
  std::string name = Trimmed(from.substr(0, open));
  // The length test keeps a lone quote mark from being taken as both the opening and the closing
  // one.
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
      name.back() == name.front()) {
    name = name.substr(1, name.size() - 2);
  }
  return {Trimmed(name), Trimmed(from.substr(open + 1, close - open - 1))};
}

/// A line that reads like a person's name: two to four capitalised words of letters.
bool LooksLikeName(const std::string& line) {
  static const std::regex kName(R"(^[A-Z][A-Za-z'\.-]*( [A-Z][A-Za-z'\.-]*){1,3}$)");
  return line.size() <= 60 && std::regex_match(line, kName);
}

// Tries an explicit statement of the name first and a signature second; returns an empty string
// when neither is found.
std::string NameFromText(const std::vector<std::string>& lines, std::string_view text) {
  // Takes up to four capitalised words and stops at the first that is not: "my name is Jane Roe
  // and I" gives "Jane Roe".
  static const std::regex kMyName(
      R"((?:[Mm]y name is|[Nn]ame:)\s+([A-Z][A-Za-z'\.-]*(?: [A-Z][A-Za-z'\.-]*){0,3}))");
  std::match_results<std::string_view::const_iterator> match;
  if (std::regex_search(text.begin(), text.end(), match, kMyName)) return match[1].str();
  // The signature under a closing such as "Sincerely," names the requester.
  static const std::array<const char*, 7> kClosings = {
      "sincerely", "regards", "thank you", "thanks", "respectfully", "best", "yours truly"};
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    std::string lowered = AsciiLower(Trimmed(lines[i]));
    // Removes one closing comma or full stop, so that "Sincerely," equals its entry in the list.
    if (!lowered.empty() && (lowered.back() == ',' || lowered.back() == '.')) lowered.pop_back();
    const bool closing = std::any_of(kClosings.begin(), kClosings.end(), [&](const char* c) {
      // The prefix test admits longer closings such as "best regards". The length limit keeps out
      // sentences: "thank you for your prompt reply" has 31 characters and is not a closing.
      return lowered == c || (lowered.starts_with(c) && lowered.size() < 30);
    });
    if (!closing) continue;
    // Looks at no more than three lines below the closing. Blank ones are skipped and the first
    // other line decides; if it is not a name, the outer loop goes on to the next closing.
    for (std::size_t j = i + 1; j < lines.size() && j <= i + 3; ++j) {
      std::string candidate = Trimmed(lines[j]);
      if (candidate.empty()) continue;
      if (LooksLikeName(candidate)) return candidate;
      break;
    }
  }
  return "";
}

std::string FindPhone(std::string_view text) {
  // The separator before the last four digits is required, so ten digits run together, as in a
  // reference number, do not match. The number is returned as written, without a common format.
  static const std::regex kPhone(R"((?:\+?1[ .-]?)?\(?\b(\d{3})\)?[ .-]?(\d{3})[ .-](\d{4})\b)");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(text.begin(), text.end(), match, kPhone)) return "";
  return Trimmed(match[0].str());
}

// Checks the month before asking for its length. This is also where the 0 that MonthNumber gives
// for an unknown word is turned down.
bool ValidDate(int year, int month, int day) {
  if (year < 1900 || year > 2200 || month < 1 || month > 12 || day < 1) return false;
  return static_cast<unsigned>(day) <= clock::DaysInMonth(year, static_cast<unsigned>(month));
}

// An empty result marks an impossible date, which lets FindFirstDate move on to the next match.
std::string FormatDate(int year, int month, int day) {
  if (!ValidDate(year, month, day)) return "";
  return clock::FormatDate(
      clock::CivilToDayNumber(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
}

// Compares only the first three letters, so "Sep", "Sept" and "September" all give 9. Returns 0
// when no month fits.
int MonthNumber(const std::string& name) {
  static const std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};
  const std::string lowered = AsciiLower(name).substr(0, 3);
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (lowered == kMonths[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Expects lower-case text. The order of the tests is the priority: a letter that mentions both an
// inspection and a PDF gives "inspection". The word stems cover several endings, as "paper cop"
// does for "copy" and "copies".
std::string MediumCue(const std::string& lowered) {
  auto has = [&](std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return lowered.find(w) != std::string::npos; });
  };
  if (has({"inspect"})) return "inspection";
  if (has({"pick up", "pick-up", "pickup"})) return "pickup";
  if (has({"paper cop", "hard cop", "printed cop", "photocop"})) return "paper";
  if (has({"electronic", "pdf", "digital", "by email", "by e-mail", "via email", "via e-mail"}))
    return "electronic";
  return "";
}

/// The first line that talks about paying: a fee, a cost or a dollar amount.
std::string FeeCue(const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    const std::string lowered = AsciiLower(line);
    // The space before "fee" keeps words such as "coffee" from matching.
    if (line.find('$') != std::string::npos || lowered.find(" fee") != std::string::npos ||
        lowered.find("cost") != std::string::npos) {
      return CutUtf8(Trimmed(line), 200);
    }
  }
  return "";
}

void PutIfFound(json& doc, const char* key, const std::string& value) {
  if (!value.empty()) doc[key] = value;
}

}  // namespace

// Starts at each @ and widens to both sides while the characters fit an address, then trims and
// checks the two parts.
std::vector<std::string> FindEmailAddresses(std::string_view text) {
  std::vector<std::string> found;
  for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    std::size_t start = at;
    while (start > 0 && IsEmailChar(text[start - 1], false)) --start;
    std::size_t end = at + 1;
    while (end < text.size() && IsEmailChar(text[end], true)) ++end;
    std::string_view local = text.substr(start, at - start);
    std::string_view domain = text.substr(at + 1, end - at - 1);
    while (!domain.empty() && (domain.back() == '.' || domain.back() == '-'))
      domain.remove_suffix(1);
    while (!local.empty() && local.front() == '.') local.remove_prefix(1);
    // The search for a dot must come before front(), because it rules out an empty domain, on
    // which front() is undefined.
    if (local.empty() || domain.find('.') == std::string_view::npos || domain.front() == '.')
      continue;
    std::string address = std::string(local) + "@" + std::string(domain);
    if (std::find(found.begin(), found.end(), address) == found.end())
      found.push_back(std::move(address));
  }
  return found;
}

std::string FindFirstDate(std::string_view text) {
  // The groups number through all four forms: 1 to 3 year-month-day, 4 to 6 month/day/year, 7 to 9
  // month name first, 10 to 12 day first. The branches below rely on these numbers, so a change to
  // the pattern must renumber them.
  static const std::regex kDate(
      R"(\b(\d{4})-(\d{2})-(\d{2})\b|\b(\d{1,2})/(\d{1,2})/(\d{4})\b|\b([A-Z][a-z]{2,8})\.? (\d{1,2}),? (\d{4})\b|\b(\d{1,2}) ([A-Z][a-z]{2,8})\.? (\d{4})\b)");
  using Iterator = std::string_view::const_iterator;
  // Goes past matches that are no real date: in "2026-02-30, then 3/4/2026" the first gives an
  // empty string and the result is 2026-03-04, the month being read first.
  for (std::regex_iterator<Iterator> it(text.begin(), text.end(), kDate), end; it != end; ++it) {
    const auto& m = *it;
    // The pattern allows at most four digits in a number, so stoi cannot overflow. Call it only
    // for groups of the form that matched.
    auto num = [&](std::size_t i) { return std::stoi(m[i].str()); };
    std::string date;
    if (m[1].matched)
      date = FormatDate(num(1), num(2), num(3));
    else if (m[4].matched)
      date = FormatDate(num(6), num(4), num(5));
    else if (m[7].matched)
      date = FormatDate(num(9), MonthNumber(m[7].str()), num(8));
    else
      date = FormatDate(num(12), MonthNumber(m[11].str()), num(10));
    if (!date.empty()) return date;
  }
  return "";
}

json ExtractIntakeFields(std::string_view full_text,
                         const std::vector<std::string>& department_names) {
  // `text` is a view into this string, which must therefore stay alive and unchanged to the end of
  // the function.
  const std::string scanned = CutUtf8(full_text, kScanLimit);
  const std::string_view text = scanned;
  const auto lines = Lines(text);
  const Message message = SplitMessage(lines);
  const auto body_lines = Lines(message.body);
  const std::string lowered_body = AsciiLower(message.body);

  json doc = {{"v", 1}, {"departmentHints", json::array()}};
  auto [from_name, from_address] = SplitFrom(message.from);
  const auto addresses = FindEmailAddresses(text);
  std::string email =
      !FindEmailAddresses(from_address).empty() ? FindEmailAddresses(from_address).front() : "";
  // Without a usable From address, the first address anywhere in the scanned text is taken,
  // headers included.
  if (email.empty() && !addresses.empty()) email = addresses.front();
  PutIfFound(doc, "requesterEmail", email);
  std::string name = from_name != from_address ? from_name : "";
  if (name.empty()) name = NameFromText(body_lines, message.body);
  PutIfFound(doc, "requesterName", name);
  PutIfFound(doc, "requesterPhone", FindPhone(message.body));

  // The day is taken as written, without regard to time or zone: "Wed, 4 Mar 2026 23:30:00 -0800"
  // gives 2026-03-04. A header without a readable date falls back to the body.
  std::string date = message.date.empty() ? "" : FindFirstDate(message.date);
  if (date.empty()) date = FindFirstDate(message.body);
  PutIfFound(doc, "dateReceived", date);

  // Without a Subject header the first line of the letter serves as its subject.
  std::string subject = message.subject;
  std::string sought = message.body;
  if (subject.empty()) {
    // Skips blank lines and greetings. For "Dear Clerk," / "Building permits" / "Please send
    // copies." the subject is "Building permits" and the records sought are "Please send copies.";
    // the greeting lands in neither. A letter of one line gives a subject only.
    const auto first = std::find_if(body_lines.begin(), body_lines.end(), [](const std::string& l) {
      const std::string lowered = AsciiLower(Trimmed(l));
      return !lowered.empty() && !lowered.starts_with("dear ") && !lowered.starts_with("to whom") &&
             !lowered.starts_with("hello") && !lowered.starts_with("hi ") &&
             !lowered.starts_with("good morning");
    });
    if (first != body_lines.end()) {
      subject = Trimmed(*first);
      std::string rest;
      for (auto it = first + 1; it != body_lines.end(); ++it) rest += *it + "\n";
      sought = Trimmed(rest);
    }
  }
  PutIfFound(doc, "subject", CutUtf8(subject, kMaxExtractedSubject));
  PutIfFound(doc, "recordsSought", CutUtf8(sought, kMaxRecordsSought));
  PutIfFound(doc, "mediumCue", MediumCue(lowered_body));
  PutIfFound(doc, "feeCue", FeeCue(body_lines));

  const std::string lowered_text = AsciiLower(text);
  for (const auto& department : department_names) {
    const std::string wanted = AsciiLower(Trimmed(department));
    // Very short names are left out because they would turn up inside ordinary words. The hint
    // keeps the caller's spelling, not the lower-cased form used for the search.
    if (wanted.size() >= 3 && lowered_text.find(wanted) != std::string::npos)
      doc["departmentHints"].push_back(department);
  }
  return doc;
}

}  // namespace tavrimo::ops
