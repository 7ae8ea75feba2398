/*
 * Scans text from left to right for personal information and reports each finding with its
 * category, snippet, line, confidence and span. E-mail addresses are collected beforehand from
 * their '@' signs; elsewhere the first character of a token decides which matchers are tried, and
 * the first to succeed wins. A matcher takes an offset and answers either nothing or a match whose
 * end tells the scan where to resume. Many matchers check the shape first and then look a few
 * dozen bytes back for context words, which either raise the confidence or are required. Snippets
 * of Social Security and card numbers show just the last four digits.
 */
#include "review/pii_detector.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tavrimo::review {
namespace {

// These tests cover ASCII alone and do not depend on the locale. The bytes of a non-ASCII UTF-8
// character are neither letters nor digits here, so they act as word boundaries.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsAlpha(char c) { return IsUpper(c) || IsLower(c); }
bool IsAlnum(char c) { return IsAlpha(c) || IsDigit(c); }
char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCopy(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = Lower(c);
  return out;
}

/// Whether `word` occurs in `haystack` (already lower case) as a whole word.
bool HasWord(std::string_view haystack, std::string_view word) {
  // Just letters count as part of a word, so "tel" is not found in "hotel" but "ssn" is found in
  // "ssn1". After a failed occurrence the search goes on one byte later, since a whole word may
  // still follow.
  for (std::size_t at = haystack.find(word); at != std::string_view::npos;
       at = haystack.find(word, at + 1)) {
    const bool start = at == 0 || !IsAlpha(haystack[at - 1]);
    const std::size_t end = at + word.size();
    const bool finish = end >= haystack.size() || !IsAlpha(haystack[end]);
    if (start && finish) return true;
  }
  return false;
}

template <std::size_t N>
bool HasAnyWord(std::string_view haystack, const std::array<std::string_view, N>& words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return HasWord(haystack, w); });
}

/// Lower-cased text of up to `window` bytes before `pos`.
std::string Before(std::string_view text, std::size_t pos, std::size_t window) {
  // The comparison keeps the unsigned subtraction from wrapping: at position 10 with a window of
  // 40 the text is taken from 0.
  const std::size_t from = pos > window ? pos - window : 0;
  return LowerCopy(text.substr(from, pos - from));
}

/// A number may start at `i`: no letter or digit glued to its left.
bool StartsToken(std::string_view text, std::size_t i) { return i == 0 || !IsAlnum(text[i - 1]); }

/// A number ends at `i`: nothing that would continue it (a letter, a digit, or a separator
/// followed by a digit).
bool EndsToken(std::string_view text, std::size_t i) {
  if (i >= text.size()) return true;
  const char c = text[i];
  if (IsAlnum(c)) return false;
  // A full stop that closes a sentence ends the number, but "-1" directly after it does not, so
  // part of a longer reference is not taken for a complete number.
  if ((c == '-' || c == '/' || c == '.') && i + 1 < text.size() && IsDigit(text[i + 1]))
    return false;
  return true;
}

/// Exactly `n` digits at `i`; appends them to `out`.
bool Digits(std::string_view text, std::size_t& i, int n, std::string& out) {
  // All `n` digits are checked before anything is changed, so on failure both `i` and `out` are as
  // they were.
  if (i + static_cast<std::size_t>(n) > text.size()) return false;
  for (int k = 0; k < n; ++k) {
    if (!IsDigit(text[i + static_cast<std::size_t>(k)])) return false;
  }
  out.append(text.substr(i, static_cast<std::size_t>(n)));
  i += static_cast<std::size_t>(n);
  return true;
}

// Steps over at most one character from `allowed`. Callers ignore the answer where the separator
// is optional.
bool Separator(std::string_view text, std::size_t& i, std::string_view allowed) {
  if (i < text.size() && allowed.find(text[i]) != std::string_view::npos) {
    ++i;
    return true;
  }
  return false;
}

std::string LastFour(const std::string& digits) {
  return digits.size() >= 4 ? digits.substr(digits.size() - 4) : digits;
}

// What a matcher found. `end` is the offset just past the last byte; the start is not stored
// because the caller passed it in.
struct Match {
  std::size_t end = 0;
  std::string category, kind, snippet;
  double confidence = 0;
};

// ---- Social Security numbers ------------------------------------------------------------

constexpr std::array<std::string_view, 8> kSsnContext = {
    "ssn", "social security", "soc sec", "soc. sec", "ss#", "taxpayer", "tin", "itin"};

/// ddd-dd-dddd or ddd dd dddd (one kind of separator).
std::optional<Match> MatchFormattedSsn(std::string_view text, std::size_t i) {
  // Collects the digits without separators, the form IsPlausibleSsn expects. "123-45-6789" becomes
  // "123456789" and is reported as "***-**-6789" with 0.95.
  std::string digits;
  std::size_t p = i;
  if (!Digits(text, p, 3, digits) || p >= text.size()) return std::nullopt;
  const char sep = text[p];
  if (sep != '-' && sep != ' ') return std::nullopt;
  ++p;
  // The second separator must equal the first, so "123-45 6789" is refused.
  if (!Digits(text, p, 2, digits) || p >= text.size() || text[p] != sep) return std::nullopt;
  ++p;
  if (!Digits(text, p, 4, digits) || !EndsToken(text, p)) return std::nullopt;
  if (!IsPlausibleSsn(digits)) return std::nullopt;
  const bool context = HasAnyWord(Before(text, i, 40), kSsnContext);
  // Space-separated triples are often other numbers; they need the context to count.
  if (sep == ' ' && !context) return std::nullopt;
  return Match{p, "ssn", "ssn", "***-**-" + LastFour(digits), sep == '-' ? 0.95 : 0.85};
}

// ---- Phone numbers ----------------------------------------------------------------------

constexpr std::array<std::string_view, 9> kPhoneContext = {
    "phone", "tel", "telephone", "cell", "mobile", "fax", "call", "contact", "ph"};

/// North American numbers: optional +1 / 1, then (NXX) NXX-XXXX, NXX-NXX-XXXX, NXX.NXX.XXXX or
/// NXX NXX XXXX; ten bare digits only after a word such as "phone".
std::optional<Match> MatchPhone(std::string_view text, std::size_t i) {
  // Works on a copy of the offset and keeps the country prefix out of `digits`, so that the area
  // code is at index 0 and the exchange at index 3. The snippet is cut from `i` and does include
  // the prefix.
  std::size_t p = i;
  if (text.substr(p, 2) == "+1") {
    p += 2;
    Separator(text, p, " -.");
  } else if (text.substr(p, 2) == "1-" || text.substr(p, 2) == "1 ") {
    p += 2;
  }
  std::string digits;
  bool formatted = false;
  if (p < text.size() && text[p] == '(') {
    ++p;
    if (!Digits(text, p, 3, digits) || p >= text.size() || text[p] != ')') return std::nullopt;
    ++p;
    Separator(text, p, " ");
    formatted = true;
  } else {
    if (!Digits(text, p, 3, digits)) return std::nullopt;
    formatted = Separator(text, p, "-. ");
  }
  if (!Digits(text, p, 3, digits)) return std::nullopt;
  const bool second = Separator(text, p, "-. ");
  // Separators must be present in both places or in neither: "212-5550100" and "(212)5550100" are
  // refused, while "2125550100" goes on to the context check.
  if (formatted != second) return std::nullopt;
  if (!Digits(text, p, 4, digits) || !EndsToken(text, p)) return std::nullopt;
  // Both indexes exist because ten digits have been collected by now. "112-555-0100" fails on its
  // first digit.
  if (digits[0] < '2' || digits[3] < '2') return std::nullopt;  // area code and exchange: N
  const bool context = HasAnyWord(Before(text, i, 30), kPhoneContext);
  if (!formatted && !context) return std::nullopt;
  // With punctuation the number scores 0.85, or 0.95 after a word such as "phone". Bare digits got
  // this far only through such a word and score 0.7.
  return Match{p, "phone", "phone", std::string(text.substr(i, p - i)),
               formatted ? (context ? 0.95 : 0.85) : 0.7};
}

// ---- Card and bank numbers --------------------------------------------------------------

constexpr std::array<std::string_view, 7> kRoutingContext = {
    "routing", "aba", "rtn", "transit", "bank", "ach", "direct deposit"};
constexpr std::array<std::string_view, 9> kCardContext = {
    "card", "visa", "mastercard", "amex", "discover", "credit", "debit", "cc", "account"};

// Needs at least four digits, all numeric, or std::stoi and the substrings would not hold.
// MatchCard calls it after checking for 13 to 19 digits.
bool KnownCardPrefix(const std::string& d) {
  const auto prefix = [&](std::size_t n) { return std::stoi(d.substr(0, n)); };
  if (d[0] == '4') return true;
  const int two = prefix(2), four = prefix(4);
  return (two >= 51 && two <= 55) || (four >= 2221 && four <= 2720) || two == 34 || two == 37 ||
         four == 6011 || two == 65 || two == 35 || two == 36 || two == 38 || two == 30;
}

/// 13 to 19 digits, written as one run or in groups of four to six.
std::optional<Match> MatchCard(std::string_view text, std::size_t i) {
  // Reads digits and single separators in one pass; `group` is the length of the current group and
  // `groups` counts the separators passed. "4111 1111 1111 1111" gives 16 digits and three
  // separators, passes the Luhn check and scores 0.85, or 0.95 near a word such as "visa".
  std::string digits;
  std::size_t p = i, group = 0, groups = 0;
  bool short_group = false;
  std::size_t end = i;
  while (p < text.size()) {
    if (IsDigit(text[p])) {
      digits += text[p++];
      ++group;
      end = p;
      continue;
    }
    // A space or hyphen is consumed only if a digit follows, so the match never ends on a
    // separator.
    if ((text[p] == ' ' || text[p] == '-') && p + 1 < text.size() && IsDigit(text[p + 1]) &&
        group > 0) {
      ++groups;
      if (group < 4 || group > 6) short_group = true;
      group = 0;
      ++p;
      continue;
    }
    break;
  }
  // The last group has no separator after it and is checked here. Groups of 4, 6 and 5 digits
  // pass; a single unbroken run has no groups and skips the rule.
  if (groups > 0 && (group < 4 || group > 6)) short_group = true;
  if (short_group || digits.size() < 13 || digits.size() > 19 || !EndsToken(text, end))
    return std::nullopt;
  // Repeated digits can satisfy the checksum: a run of zeros sums to 0, which is divisible by 10.
  if (std::all_of(digits.begin(), digits.end(), [&](char c) { return c == digits[0]; }))
    return std::nullopt;
  if (!PassesLuhn(digits)) return std::nullopt;
  const bool context = HasAnyWord(Before(text, i, 40), kCardContext);
  const double confidence = KnownCardPrefix(digits) ? (context ? 0.95 : 0.85) : 0.6;
  return Match{end, "financial", "card", "**** " + LastFour(digits), confidence};
}

// Called after PassesAbaChecksum has confirmed nine digits, so the conversion cannot fail.
bool KnownRoutingPrefix(const std::string& d) {
  const int two = std::stoi(d.substr(0, 2));
  return (two >= 1 && two <= 12) || (two >= 21 && two <= 32) || (two >= 61 && two <= 72) ||
         two == 80;
}

/// Nine digits in one run: a routing number (checksum), or an SSN where the text says so.
std::optional<Match> MatchNineDigits(std::string_view text, std::size_t i) {
  std::string digits;
  std::size_t p = i;
  // The order of the checks below settles what an ambiguous number is. "123456780" passes both the
  // routing and the SSN tests: after "routing" it is a routing number at 0.9, after "ssn" an SSN
  // at 0.85, and with neither a routing number at 0.5.
  if (!Digits(text, p, 9, digits) || !EndsToken(text, p)) return std::nullopt;
  const std::string before = Before(text, i, 40);
  const bool routing_context = HasAnyWord(before, kRoutingContext);
  const bool routing = PassesAbaChecksum(digits) && KnownRoutingPrefix(digits);
  if (routing && routing_context) return Match{p, "financial", "routing", digits, 0.9};
  if (HasAnyWord(before, kSsnContext) && IsPlausibleSsn(digits))
    return Match{p, "ssn", "ssn", "***-**-" + LastFour(digits), 0.85};
  if (routing) return Match{p, "financial", "routing", digits, 0.5};
  return std::nullopt;
}

// ---- Dates of birth ---------------------------------------------------------------------

constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};

bool ValidDate(int year, int month, int day) {
  // The month is checked before it serves as an index into the table of days.
  if (month < 1 || month > 12 || day < 1 || year < 1850 || year > 2100) return false;
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day > kDays[static_cast<std::size_t>(month - 1)]) return false;
  // The table allows 29 days for February, and the last condition takes the 29th back outside leap
  // years: it stands in 2000 but not in 1900.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day <= 28 || leap;
}

// Answers -1 when fewer than `min_len` digits are there. It stops after `max_len` digits even if
// more follow, so callers must look at what comes next. The offset moves in either case, which is
// harmless because callers pass a copy.
int Number(std::string_view text, std::size_t& p, int min_len, int max_len) {
  int value = 0, len = 0;
  while (p < text.size() && IsDigit(text[p]) && len < max_len) {
    value = value * 10 + (text[p++] - '0');
    ++len;
  }
  return len >= min_len ? value : -1;
}

int Year(int y, int digits) {
  if (digits == 4) return y;
  // 31 becomes 1931 and 30 becomes 2030.
  return y + (y > 30 ? 1900 : 2000);  // two-digit years: dates of birth are mostly last century
}

/// The end of a date written at `i` (M/D/Y, M-D-Y, Y-M-D, "March 5, 1980", "5 March 1980").
std::optional<std::size_t> MatchDate(std::string_view text, std::size_t i) {
  // Three shapes are tried according to what stands at `i`: numeric with separators, day before
  // month name, and month name before day. Each has to form a real calendar date. Whether it is a
  // birth date is left to MatchBirthDate.
  std::size_t p = i;
  if (IsDigit(text[i])) {
    const std::size_t start = p;
    const int first = Number(text, p, 1, 4);
    // The number of digits, not the value, tells a leading year from a month.
    const std::size_t first_len = p - start;
    if (p < text.size() && (text[p] == '/' || text[p] == '-' || text[p] == '.')) {
      const char sep = text[p++];
      const int second = Number(text, p, 1, 2);
      if (second < 0 || p >= text.size() || text[p] != sep) return std::nullopt;
      ++p;
      const std::size_t third_start = p;
      const int third = Number(text, p, 2, 4);
      const std::size_t third_len = p - third_start;
      // The last part has two or four digits; three would be neither a day nor a year.
      if (third < 0 || third_len == 3 || !EndsToken(text, p)) return std::nullopt;
      if (first_len == 4 && ValidDate(first, second, third) && third_len == 2) return p;
      // With one or two leading digits the order is month, day, year: "3/5/80" is read as 5 March
      // 1980, and "13/5/1980" is refused because there is no month 13.
      if (first_len <= 2 && ValidDate(Year(third, static_cast<int>(third_len)), first, second))
        return p;
      return std::nullopt;
    }
    if (first_len > 2 || p >= text.size() || text[p] != ' ') return std::nullopt;
    ++p;  // "5 March 1980"
    const std::size_t word = p;
    while (p < text.size() && IsAlpha(text[p])) ++p;
    // Just the first three letters are compared, so "Mar" and "March" give the same month.
    const std::string month = LowerCopy(text.substr(word, std::min<std::size_t>(3, p - word)));
    const auto m = std::find(kMonths.begin(), kMonths.end(), month);
    if (p - word < 3 || m == kMonths.end()) return std::nullopt;
    Separator(text, p, ".,");
    Separator(text, p, " ");
    const int year = Number(text, p, 4, 4);
    // The table counts from 0, so "mar" at index 2 becomes month 3.
    if (year < 0 || !ValidDate(year, static_cast<int>(m - kMonths.begin()) + 1, first))
      return std::nullopt;
    return p;
  }
  while (p < text.size() && IsAlpha(text[p])) ++p;  // "March 5, 1980"
  const std::string month = LowerCopy(text.substr(i, std::min<std::size_t>(3, p - i)));
  const auto m = std::find(kMonths.begin(), kMonths.end(), month);
  if (p - i < 3 || m == kMonths.end()) return std::nullopt;
  Separator(text, p, ".");
  // The space before the day is required, while the comma and space after it are optional.
  if (!Separator(text, p, " ")) return std::nullopt;
  const int day = Number(text, p, 1, 2);
  Separator(text, p, ",");
  Separator(text, p, " ");
  const int year = Number(text, p, 4, 4);
  if (day < 0 || year < 0 || !ValidDate(year, static_cast<int>(m - kMonths.begin()) + 1, day))
    return std::nullopt;
  return p;
}

constexpr std::array<std::string_view, 8> kBirthContext = {
    "dob", "d.o.b", "date of birth", "birth date", "birthdate", "born", "birthday", "b.d"};

// Tried first for tokens that begin with a digit and for those that begin with a letter, since a
// date may start with either. A date with no birth word in the 24 bytes before it is not reported.
std::optional<Match> MatchBirthDate(std::string_view text, std::size_t i) {
  if (!StartsToken(text, i)) return std::nullopt;
  if (!IsDigit(text[i]) && !IsUpper(text[i]) && !IsLower(text[i])) return std::nullopt;
  const auto end = MatchDate(text, i);
  if (!end) return std::nullopt;
  if (!HasAnyWord(Before(text, i, 24), kBirthContext)) return std::nullopt;
  return Match{*end, "dob", "dob", std::string(text.substr(i, *end - i)), 0.9};
}

// ---- Street addresses -------------------------------------------------------------------

constexpr std::array<std::string_view, 30> kStreetSuffixes = {
    "street", "st",       "avenue", "ave",    "road",   "rd",      "boulevard", "blvd",
    "lane",   "ln",       "drive",  "dr",     "court",  "ct",      "place",     "pl",
    "way",    "terrace",  "ter",    "circle", "cir",    "highway", "hwy",       "parkway",
    "pkwy",   "turnpike", "tpke",   "route",  "square", "sq"};

// Empty if no letter, digit or apostrophe stands at `p`. Punctuation is left out, so "Ave." gives
// "Ave" and the caller handles the dot.
std::string_view WordAt(std::string_view text, std::size_t p) {
  std::size_t e = p;
  while (e < text.size() && (IsAlnum(text[e]) || text[e] == '\'')) ++e;
  return text.substr(p, e - p);
}

/// "12 Main Street", "400 North Elm Ave.", "7 5th Ave": a house number, one to four words
/// that begin with a capital (or an ordinal), then a street word.
std::optional<Match> MatchStreetAddress(std::string_view text, std::size_t i) {
  std::size_t p = i;
  const int number = Number(text, p, 1, 6);
  // Refuses zero, a house number with a letter attached and, because Number stops after six
  // digits, longer digit runs.
  if (number <= 0 || p >= text.size() || IsAlnum(text[p])) return std::nullopt;
  // Five rounds leave room for four name words and the street word. "400 North Elm Ave." passes
  // "North" and "Elm", then ends at "Ave" and takes the dot along.
  for (int words = 0; words < 5; ++words) {
    if (!Separator(text, p, " ")) return std::nullopt;
    const std::string_view word = WordAt(text, p);
    if (word.empty()) return std::nullopt;
    const std::string lower = LowerCopy(word);
    // The first word cannot be the street word, so "12 Street" is no address, while "12 Court
    // Street" is matched to its end rather than cut at "Court".
    const bool suffix =
        words > 0 && IsUpper(word[0]) &&
        std::find(kStreetSuffixes.begin(), kStreetSuffixes.end(), lower) != kStreetSuffixes.end();
    p += word.size();
    if (suffix) {
      if (p < text.size() && text[p] == '.') ++p;
      return Match{p, "address", "street-address", std::string(text.substr(i, p - i)), 0.85};
    }
    // At least three characters, so that a digit stands before the ending: "5th" passes.
    const bool ordinal = IsDigit(word[0]) && word.size() >= 3 &&
                         (lower.ends_with("st") || lower.ends_with("nd") || lower.ends_with("rd") ||
                          lower.ends_with("th"));
    if (!IsUpper(word[0]) && !ordinal) return std::nullopt;
  }
  return std::nullopt;
}

/// "P.O. Box 12", "PO Box 12".
std::optional<Match> MatchPostBox(std::string_view text, std::size_t i) {
  std::size_t p = i;
  // The spellings are compared exactly, including case and the final space, so the number must
  // follow at once.
  for (std::string_view form : {"P.O. Box ", "PO Box ", "P.O. BOX ", "PO BOX "}) {
    if (text.substr(i, form.size()) == form) {
      p = i + form.size();
      if (Number(text, p, 1, 6) < 0 || !EndsToken(text, p)) return std::nullopt;
      return Match{p, "address", "po-box", std::string(text.substr(i, p - i)), 0.7};
    }
  }
  return std::nullopt;
}

// ---- E-mail addresses -------------------------------------------------------------------

bool LocalChar(char c) {
  return IsAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

/// The address around the '@' at `at`: [start, end), or nullopt.
std::optional<std::pair<std::size_t, std::size_t>> EmailAround(std::string_view text,
                                                               std::size_t at) {
  // Walks back from the '@' over at most 64 bytes, then drops leading dots and hyphens, which
  // belong to the text before the address.
  std::size_t start = at;
  while (start > 0 && LocalChar(text[start - 1]) && at - start < 64) --start;
  while (start < at && (text[start] == '.' || text[start] == '-')) ++start;
  if (start == at) return std::nullopt;
  std::size_t p = at + 1, last_dot = 0, labels = 0;
  while (p < text.size() && p - at < 255) {
    const std::size_t label = p;
    while (p < text.size() && (IsAlnum(text[p]) || text[p] == '-')) ++p;
    if (p == label) break;
    ++labels;
    // A dot continues the domain only if a letter or digit follows, so the full stop after an
    // address at the end of a sentence stays outside it.
    if (p + 1 < text.size() && text[p] == '.' && IsAlnum(text[p + 1])) {
      last_dot = p;
      ++p;
      continue;
    }
    break;
  }
  // A bare host name without a dot is refused here, and the next check refuses numeric endings
  // such as those of IP addresses.
  if (labels < 2 || last_dot == 0) return std::nullopt;
  const std::string_view tld = text.substr(last_dot + 1, p - last_dot - 1);
  if (tld.size() < 2 || !std::all_of(tld.begin(), tld.end(), IsAlpha)) return std::nullopt;
  return std::make_pair(start, p);
}

// ---- Person names -----------------------------------------------------------------------

constexpr std::array<std::string_view, 8> kTitles = {"Mr.", "Mrs.", "Ms.", "Miss",
                                                     "Dr.", "Mr",   "Mrs", "Ms"};
// A name near one of these gets the category "witness"; the roles in the next list lead to
// "other".
constexpr std::array<std::string_view, 12> kWitnessRoles = {
    "witness", "victim",    "complainant", "informant", "suspect",  "reporting party",
    "accused", "defendant", "plaintiff",   "juvenile",  "arrestee", "caller"};
constexpr std::array<std::string_view, 10> kPersonRoles = {
    "name",   "patient", "employee",  "resident", "applicant",
    "driver", "owner",   "signed by", "tenant",   "student"};
// Capitalized words common in headings and forms. They are compared with their exact case, and
// NameWords stops at them, so "Jane Roe Statement" ends after "Roe".
constexpr std::array<std::string_view, 30> kNotNames = {
    "Statement",  "Report", "Form",    "Information", "Name",       "Names",  "Date",    "Address",
    "Number",     "List",   "Section", "Page",        "Department", "Office", "County",  "Town",
    "Village",    "City",   "State",   "Street",      "Avenue",     "Road",   "Account", "Services",
    "Protection", "The",    "This",    "Unknown",     "Interview",  "Record"};

bool NameWord(std::string_view word) {
  if (word.size() < 2 || !IsUpper(word[0])) return false;
  if (std::find(kNotNames.begin(), kNotNames.end(), word) != kNotNames.end()) return false;
  // Capitals are allowed after the first letter for names such as "McDonald".
  return std::all_of(word.begin() + 1, word.end(),
                     [](char c) { return IsLower(c) || c == '\'' || c == '-' || IsUpper(c); });
}

/// One to three name words at `p` ("Jane", "Jane Q. Public", "O'Neil"); answers the end.
std::size_t NameWords(std::string_view text, std::size_t p, int min_words) {
  // `p` reads ahead while `end` marks the last full name word, so spaces and initials read after
  // it are not included unless another name word follows.
  std::size_t end = p;
  int words = 0;
  while (words < 3 && p < text.size()) {
    std::size_t e = p;
    while (e < text.size() && (IsAlpha(text[e]) || text[e] == '\'' || text[e] == '-')) ++e;
    const std::string_view word = text.substr(p, e - p);
    // An initial needs its dot and a name word before it, and does not count toward `min_words`.
    // "Jane Q. Public" counts as two words; "Jane Q." ends after "Jane".
    const bool initial =
        word.size() == 1 && IsUpper(word[0]) && e < text.size() && text[e] == '.' && words > 0;
    if (!NameWord(word) && !initial) break;
    p = initial ? e + 1 : e;
    if (!initial) {
      ++words;
      end = p;
    }
    if (p >= text.size() || text[p] != ' ') break;
    ++p;
  }
  return words >= min_words ? end : std::string_view::npos;
}

std::optional<Match> MatchTitledName(std::string_view text, std::size_t i) {
  if (!StartsToken(text, i) || !IsUpper(text[i])) return std::nullopt;
  // The title must be followed by a space, so "Mr" does not match where "Mr." is written, and no
  // more than one entry can fit. That is why a failed name below ends the search.
  for (std::string_view title : kTitles) {
    if (text.substr(i, title.size()) != title || i + title.size() >= text.size() ||
        text[i + title.size()] != ' ') {
      continue;
    }
    // One name word is enough after a title, unlike after a role word.
    const std::size_t end = NameWords(text, i + title.size() + 1, 1);
    if (end == std::string_view::npos) return std::nullopt;
    const bool witness = HasAnyWord(Before(text, i, 40), kWitnessRoles);
    return Match{end, witness ? "witness" : "other", "name", std::string(text.substr(i, end - i)),
                 0.8};
  }
  return std::nullopt;
}

/// Two or three name words right after a role word ("Witness: Jane Roe", "the victim, John
/// Doe", "patient Mary Major").
std::optional<Match> MatchRoleName(std::string_view text, std::size_t i) {
  if (!StartsToken(text, i) || !IsUpper(text[i])) return std::nullopt;
  // Reduced step by step until the role word stands at the end: "the victim was " loses its space,
  // then " was", and leaves "the victim".
  std::string before = Before(text, i, 24);
  while (!before.empty() && (before.back() == ' ' || before.back() == ':' || before.back() == ',' ||
                             before.back() == '-')) {
    before.pop_back();
  }
  for (std::string_view suffix : {" is", " was", " named"}) {
    if (before.ends_with(suffix)) before.resize(before.size() - suffix.size());
  }
  // The letter check keeps "name" from matching at the end of "username".
  const auto ends_with_word = [&](std::string_view role) {
    return before.ends_with(role) &&
           (before.size() == role.size() || !IsAlpha(before[before.size() - role.size() - 1]));
  };
  const bool witness = std::any_of(kWitnessRoles.begin(), kWitnessRoles.end(), ends_with_word);
  const bool person = std::any_of(kPersonRoles.begin(), kPersonRoles.end(), ends_with_word);
  if (!witness && !person) return std::nullopt;
  // Without a title a single capitalized word is weak evidence, so "Owner: Jane" is not reported.
  const std::size_t end = NameWords(text, i, 2);
  if (end == std::string_view::npos) return std::nullopt;
  return Match{end, witness ? "witness" : "other", "name", std::string(text.substr(i, end - i)),
               0.7};
}

// ---- Driver ----------------------------------------------------------------------------

std::optional<Match> MatchAt(std::string_view text, std::size_t i) {
  // Requires `i` to be inside the text.
  const char c = text[i];
  if (IsDigit(c) && StartsToken(text, i)) {
    // The order is the priority: a birth date is tried before the number formats, and the bare
    // nine-digit run after the formatted numbers. A matcher added here competes with those behind
    // it.
    for (auto matcher : {MatchBirthDate, MatchFormattedSsn, MatchCard, MatchPhone, MatchNineDigits,
                         MatchStreetAddress}) {
      if (auto m = matcher(text, i)) return m;
    }
    return std::nullopt;
  }
  if ((c == '(' || c == '+') && StartsToken(text, i)) return MatchPhone(text, i);
  if (IsAlpha(c) && StartsToken(text, i)) {
    for (auto matcher : {MatchBirthDate, MatchPostBox, MatchTitledName, MatchRoleName}) {
      if (auto m = matcher(text, i)) return m;
    }
  }
  return std::nullopt;
}

}  // namespace

bool IsPlausibleSsn(std::string_view d) {
  // The size is checked first, which makes the fixed substrings below valid. The input has no
  // separators.
  if (d.size() != 9 || !std::all_of(d.begin(), d.end(), IsDigit)) return false;
  const std::string_view area = d.substr(0, 3), group = d.substr(3, 2), serial = d.substr(5, 4);
  if (area == "000" || area == "666" || area[0] == '9') return false;
  return group != "00" && serial != "0000";
}

bool PassesLuhn(std::string_view digits) {
  // An empty string would sum to 0 and pass without this.
  if (digits.empty()) return false;
  int sum = 0;
  bool twice = false;
  // Goes from the right because doubling starts at the second digit from the end. For "59" the 9
  // counts as it is and the 5 becomes 10, then 1, so the sum is 10 and the number passes.
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (!IsDigit(*it)) return false;
    int d = *it - '0';
    if (twice) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
    twice = !twice;
  }
  return sum % 10 == 0;
}

bool PassesAbaChecksum(std::string_view d) {
  if (d.size() != 9 || !std::all_of(d.begin(), d.end(), IsDigit)) return false;
  const auto at = [&](std::size_t k) { return d[k] - '0'; };
  // The weights 3, 7, 1 repeat over the nine digits: "123456780" gives 3 * 12 + 7 * 15 + 9 = 150
  // and passes. Nine zeros also sum to a multiple of 10 and are excluded by name.
  const int sum =
      3 * (at(0) + at(3) + at(6)) + 7 * (at(1) + at(4) + at(7)) + (at(2) + at(5) + at(8));
  return sum % 10 == 0 && d != "000000000";
}

std::vector<PiiDetection> DetectPersonalInfo(std::string_view text, const PiiOptions& options) {
  std::vector<PiiDetection> found;
  std::size_t line = 1, line_counted_to = 0;
  // Continues counting newlines where the last call stopped, so the text is not recounted for each
  // finding. This relies on findings being added in text order.
  const auto line_of = [&](std::size_t offset) {
    for (; line_counted_to < offset; ++line_counted_to) {
      if (text[line_counted_to] == '\n') ++line;
    }
    return line;
  };
  const auto add = [&](std::size_t start, const Match& m) {
    found.push_back({m.category, m.kind, m.snippet, "line " + std::to_string(line_of(start)),
                     m.confidence, start, m.end - start});
  };
  // E-mail addresses are found from their '@' and may begin before the scan position, so they
  // are looked for first and the scan below skips over them.
  std::vector<std::pair<std::size_t, std::size_t>> emails;
  for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    if (auto span = EmailAround(text, at)) {
      emails.push_back(*span);
      // The loop searches from `at + 1`, so the next search starts right at the end of this
      // address.
      at = span->second - 1;
    }
  }
  std::size_t next_email = 0;
  // Stops early once `max_detections` findings are collected. Each branch moves `i` forward or
  // uses up an address, so the loop ends.
  for (std::size_t i = 0; i < text.size() && found.size() < options.max_detections;) {
    if (next_email < emails.size() && emails[next_email].first <= i) {
      const auto [start, end] = emails[next_email++];
      add(start, Match{end, "email", "email", std::string(text.substr(start, end - start)), 0.95});
      // The address may have begun before `i`, so the larger value keeps the scan from going back.
      i = std::max(i, end);
      continue;
    }
    if (auto m = MatchAt(text, i)) {
      // Drops a match that reaches into the next address: in "Dr. Roe@" followed by a domain, the
      // titled name would end inside the address, so the scan jumps to "Roe" and the next round
      // reports the address.
      if (next_email < emails.size() && emails[next_email].first < m->end) {
        i = emails[next_email].first;  // the address wins over a number inside it
        continue;
      }
      add(i, *m);
      i = m->end;
      continue;
    }
    // Skip the rest of a word or number: matches only start at a token's beginning.
    if (IsAlnum(text[i])) {
      while (i < text.size() && IsAlnum(text[i])) ++i;
    } else {
      ++i;
    }
  }
  return found;
}

}  // namespace tavrimo::review
