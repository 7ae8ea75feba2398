/*
 * Validates the settings an administrator may change on an agency before they are stored, and
 * changes nothing itself. CheckTenantPolicy is the entry point: it looks at the fields that are
 * present and hands each structured one to its own checker, which first turns it into a document
 * through Document. The first failure ends the check, and its message is written for the
 * administrator to read. The portal palette is the exception, because its problems are gathered
 * and reported together. The checkers keep no state between calls beyond constant tables and
 * compiled patterns.
 */
#include "ops/admin/tenant_policy_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "access/role_table.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Must come before `input[key]`: on a const document, indexing a key that is missing is undefined
// behaviour. A null counts as absent.
bool Present(const json& input, const char* key) {
  auto it = input.find(key);
  return it != input.end() && !it->is_null();
}

/// A `…Json` field as a document; discarded when it is text that does not parse.
json Document(const json& value) {
  // Accepts both forms, a document or its text. Text that fails to parse gives a discarded value,
  // which is neither null, object nor list, so the callers' type checks refuse it instead of
  // treating it as empty.
  if (!value.is_string()) return value;
  return json::parse(value.get<std::string>(), nullptr, false);
}

// True for a whole number from `low` to `high`, both included. JSON may carry a whole number as a
// float, so 30.0 passes where 30 does, while 30.5, text and null fail.
bool WholeIn(const json& v, std::int64_t low, std::int64_t high) {
  if (v.is_number_integer()) return v.get<std::int64_t>() >= low && v.get<std::int64_t>() <= high;
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(low) &&
         d <= static_cast<double>(high);
}

// An absent or null field passes; a value that is present must be text and match one of the
// choices exactly, including case.
Status CheckChoice(const json& input, const char* key, const std::set<std::string>& allowed) {
  if (!Present(input, key)) return Status::Ok();
  const json& v = input[key];
  if (!v.is_string() || !allowed.contains(v.get<std::string>()))
    return Error::InvalidArgument(std::string(key) + " is not one of the offered choices");
  return Status::Ok();
}

Status CheckFees(const json& value) {
  const json doc = Document(value);
  if (!doc.is_object()) return Error::InvalidArgument("fee schedule must be a JSON object");
  // Amounts that are missing or null are skipped, and keys outside this list are not looked at.
  // Fractions are allowed, so 0.5 free hours passes.
  for (const char* key : {"copyPerPageCents", "laborFreeHours", "laborPerHourCents",
                          "postagePerItemCents", "feeWaiverThresholdCents"}) {
    if (!doc.contains(key) || doc[key].is_null()) continue;
    const json& v = doc[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
      return Error::InvalidArgument(std::string("fee schedule ") + key +
                                    " must be a non-negative number");
  }
  return Status::Ok();
}

// Requires at least one tier and a `repeatDays`; unlike the fee amounts, neither may be left out.
Status CheckEscalation(const json& value) {
  const json doc = Document(value);
  if (!doc.is_object() || !doc.contains("tiers") || !doc["tiers"].is_array())
    return Error::InvalidArgument("escalation chain must list its tiers");
  const json& tiers = doc["tiers"];
  if (tiers.empty()) return Error::InvalidArgument("escalation chain needs at least one tier");
  std::set<std::int64_t> days;
  for (const auto& tier : tiers) {
    if (!tier.is_object() || !WholeIn(tier.value("overdueDays", json(nullptr)), 0, 365))
      return Error::InvalidArgument(
          "escalation tier days must be a whole number ≥ 0 (0 = at overdue)");
    // WholeIn has already limited the value to 0–365, so the cast loses nothing. It also makes 3
    // and 3.0 the same day, and the second of them is refused as a duplicate.
    const auto day = static_cast<std::int64_t>(tier["overdueDays"].get<double>());
    if (!days.insert(day).second)
      return Error::InvalidArgument("two escalation tiers share day " + std::to_string(day) +
                                    " — give each a distinct overdue day");
    // Missing roles read as an empty list, which the recipient check below accepts only with
    // `ccSupervisor` set to true. An explicit null is not a list and is refused.
    const json roles = tier.value("roles", json::array());
    if (!roles.is_array()) return Error::InvalidArgument("escalation tier roles must be a list");
    for (const auto& role : roles) {
      if (!role.is_string() ||
          !access::RoleTable::Embedded().InSet("escalation", role.get<std::string>()))
        return Error::InvalidArgument("escalation tiers notify only rao, supervisor or auditor");
    }
    if (roles.empty() && tier.value("ccSupervisor", json(false)) != json(true))
      return Error::InvalidArgument(
          "every escalation tier needs at least one recipient (a role or supervisor cc)");
  }
  if (!WholeIn(doc.value("repeatDays", json(nullptr)), 1, 90))
    return Error::InvalidArgument("escalation repeat cadence must be 1–90 days");
  return Status::Ok();
}

Status CheckPreviewTypes(const json& value) {
  json doc = Document(value);
  // The list may come bare or inside an object under `types`. An object without that key becomes
  // null here and passes as having no extra types.
  if (doc.is_object()) doc = doc.value("types", json(nullptr));
  if (doc.is_null()) return Status::Ok();
  if (!doc.is_array()) return Error::InvalidArgument("extra preview types must be a list");
  static const std::regex kType(R"(^[a-z0-9][a-z0-9!#$&^_.+-]*/[a-z0-9][a-z0-9!#$&^_.+*-]*$)",
                                std::regex::icase);
  for (const auto& entry : doc) {
    // The order matters: the type test guards the reads as text, and the length limit keeps long
    // input away from the regex matcher.
    if (!entry.is_string() || entry.get<std::string>().size() > 200 ||
        !std::regex_match(entry.get<std::string>(), kType))
      return Error::InvalidArgument(
          "\"" + (entry.is_string() ? entry.get<std::string>() : entry.dump()) +
          "\" doesn't look like a file type. Use a full content type such as "
          "\"application/pdf\" or \"image/tiff\".");
  }
  return Status::Ok();
}

/// Length in characters (code points) of UTF-8 text, as the administrator counted them.
std::size_t Characters(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++n;
  return n;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

// A value that is not text is shown as its JSON, so a question without a key is reported as
// "null".
std::string Quoted(const json& v) {
  return "\"" + (v.is_string() ? v.get<std::string>() : v.dump()) + "\"";
}

// ---- extra questions of the public request form ----

const std::set<std::string>& QuestionTypes() {
  static const std::set<std::string> kTypes = {"text",     "textarea", "select",
                                               "checkbox", "date",     "number"};
  return kTypes;
}

// Accepts keys such as `q1_name` but not `1q` or `_q`. The test for an empty key comes first
// because the first character is read next.
bool IsQuestionKey(const std::string& key) {
  if (key.empty() || key[0] < 'a' || key[0] > 'z') return false;
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// std::regex reports a bad pattern by throwing, and this turns the exception into a plain false.
// The pattern is compiled but never run here.
bool PatternCompiles(const std::string& pattern) {
  try {
    std::regex compiled(pattern, std::regex::ECMAScript);
    return true;
  } catch (const std::regex_error&) {
    return false;
  }
}

/// The stored form is `{v: 1, fields: [...]}`; each question is checked in order and the first
/// failure is the administrator's message.
Status CheckIntakeFields(const json& value) {
  json doc = Document(value);
  if (doc.is_object()) doc = doc.value("fields", json(nullptr));
  if (doc.is_null()) return Status::Ok();
  if (!doc.is_array()) return Error::InvalidArgument("request form questions must be a list");
  std::set<std::string> keys;
  for (const auto& field : doc) {
    if (!field.is_object())
      return Error::InvalidArgument("each request form question must be an object");
    const json key = field.value("key", json(nullptr));
    // A missing or non-text key becomes an empty string, which IsQuestionKey refuses, so no
    // separate type check is needed.
    const std::string key_text = key.is_string() ? key.get<std::string>() : "";
    if (!IsQuestionKey(key_text))
      return Error::InvalidArgument("field key " + Quoted(key) +
                                    " must be lowercase letters, digits, or underscores and start "
                                    "with a letter");
    if (!keys.insert(key_text).second)
      return Error::InvalidArgument("two fields share the key " + Quoted(key));
    const json label = field.value("label", json(nullptr));
    if (!label.is_string() || Trim(label.get<std::string>()).empty())
      return Error::InvalidArgument("field " + Quoted(key) + " needs a label");
    const json type = field.value("type", json(nullptr));
    if (!type.is_string() || !QuestionTypes().contains(type.get<std::string>()))
      return Error::InvalidArgument("field " + Quoted(key) + " has an unknown type");
    const std::string quoted_label = Quoted(label);
    if (type == "select") {
      const json options = field.value("options", json::array());
      // One option with visible text is enough; blank or non-text entries beside it are not
      // refused.
      bool any = false;
      if (options.is_array())
        for (const auto& o : options)
          any = any || (o.is_string() && !Trim(o.get<std::string>()).empty());
      if (!any)
        return Error::InvalidArgument("select field " + quoted_label +
                                      " needs at least one option");
    }
    const json pattern = field.value("pattern", json(nullptr));
    // Only pattern checks follow, so a question without a pattern is finished here. A new check
    // that applies to every question has to go above this line.
    if (pattern.is_null() || (pattern.is_string() && pattern.get<std::string>().empty())) continue;
    if (type == "checkbox")
      return Error::InvalidArgument("field " + quoted_label +
                                    " is a checkbox and cannot have a validation pattern");
    if (!pattern.is_string())
      return Error::InvalidArgument("validation pattern for " + quoted_label +
                                    " is not a valid regular expression");
    // The length is limited before the pattern is compiled, so an overlong one never reaches the
    // regex compiler.
    if (Characters(pattern.get<std::string>()) > 200)
      return Error::InvalidArgument("validation pattern for " + quoted_label +
                                    " is too long (max 200 characters)");
    if (!PatternCompiles(pattern.get<std::string>()))
      return Error::InvalidArgument("validation pattern for " + quoted_label +
                                    " is not a valid regular expression");
  }
  return Status::Ok();
}

// ---- letterhead and its logo ----

bool IsWebAddress(const std::string& text) {
  if (text.size() > 2048) return false;
  std::string head = text.substr(0, 8);
  for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head.starts_with("http://") || head.starts_with("https://");
}

// The limits count characters, not bytes, and surrounding spaces count too. Missing and null
// fields pass, as does a document that is null.
Status CheckLetterhead(const json& value) {
  const json doc = Document(value);
  if (doc.is_null()) return Status::Ok();
  if (!doc.is_object()) return Error::InvalidArgument("letterhead must be a JSON object");
  struct Limit {
    const char* key;
    std::size_t most;
    const char* message;
  };
  static const std::array<Limit, 3> kLimits = {{
      {"agencyName", 200, "agency name must be 200 characters or fewer"},
      {"address", 1000, "address must be 1000 characters or fewer"},
      {"footer", 300, "footer must be 300 characters or fewer"},
  }};
  for (const auto& [key, most, message] : kLimits) {
    const json v = doc.value(key, json(nullptr));
    if (v.is_null()) continue;
    if (!v.is_string())
      return Error::InvalidArgument(std::string("letterhead ") + key + " must be text");
    if (Characters(v.get<std::string>()) > most) return Error::InvalidArgument(message);
  }
  return Status::Ok();
}

const std::set<std::string>& BrandingImageTypes() {
  static const std::set<std::string> kTypes = {"image/png", "image/jpeg", "image/webp", "image/gif",
                                               "image/svg+xml"};
  return kTypes;
}

// 5 × 1024 × 1024 bytes, the 5 MiB named in the message. It is a double so that it compares
// directly with a JSON number of either kind.
constexpr double kBrandingImageMaxBytes = 5242880;

// Judges the description of the image, not the image: address, type and size are taken as the
// document states them. These three are required, while `key` may be missing.
Status CheckLetterheadLogo(const json& value) {
  const json doc = Document(value);
  if (doc.is_null()) return Status::Ok();
  if (!doc.is_object()) return Error::InvalidArgument("letterhead logo must be a JSON object");
  const json url = doc.value("url", json(nullptr));
  if (!url.is_string() || !IsWebAddress(url.get<std::string>()))
    return Error::InvalidArgument("letterhead logo address must begin with http:// or https://");
  const json type = doc.value("contentType", json(nullptr));
  if (!type.is_string() || !BrandingImageTypes().contains(type.get<std::string>()))
    return Error::InvalidArgument("unsupported image type (PNG, JPEG, WebP, GIF, or SVG only)");
  const json size = doc.value("size", json(nullptr));
  if (!size.is_number() || !std::isfinite(size.get<double>()))
    return Error::InvalidArgument("missing or invalid file size");
  if (size.get<double>() <= 0) return Error::InvalidArgument("file is empty");
  if (size.get<double>() > kBrandingImageMaxBytes)
    return Error::InvalidArgument("image exceeds the 5 MiB limit");
  const json key = doc.value("key", json(""));
  if (!key.is_string()) return Error::InvalidArgument("letterhead logo key must be text");
  return Status::Ok();
}

// ---- public portal look ----

struct Rgb {
  double r, g, b;
};

// Accepts only `#` and six lowercase hex digits, so `#1D3A5F` is refused. The digits are checked
// first, which keeps std::stoi from throwing; `#1d3a5f` gives 29, 58 and 95.
std::optional<Rgb> ParseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  for (std::size_t i = 1; i < 7; ++i)
    if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f')))
      return std::nullopt;
  const auto channel = [&](std::size_t at) {
    return static_cast<double>(std::stoi(text.substr(at, 2), nullptr, 16));
  };
  return Rgb{channel(1), channel(3), channel(5)};
}

// Relative luminance as WCAG defines it: each channel is made linear, then weighted. The weights
// add up to 1, so black gives 0 and white gives 1.
double Luminance(const Rgb& c) {
  const auto linear = [](double v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The lighter color goes on top, so the order of the arguments does not matter. The result runs
// from 1 for equal colors to 21 for black on white, which is 1.05 / 0.05.
double Contrast(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The palette rules the portal's pages rely on: white and the light masthead text on the brand
/// color and on the hero scrim, and the brand and accent colors on the page paper.
std::vector<std::string> PaletteProblems(const Rgb& brand, const Rgb& accent) {
  const Rgb white{255, 255, 255}, paper{0xf7, 0xf3, 0xec}, masthead{0xff, 0xfd, 0xf8};
  // The scrim is 72% brand color and 28% white. For `#1d3a5f` the channels 29, 58, 95 become 92,
  // 113, 140. It is lighter than the brand color, so light text may pass on the brand color and
  // still fail on the scrim.
  const Rgb scrim{std::round(brand.r * 0.72 + 255 * 0.28), std::round(brand.g * 0.72 + 255 * 0.28),
                  std::round(brand.b * 0.72 + 255 * 0.28)};
  std::vector<std::string> problems;
  if (Contrast(white, brand) < 4.5)
    problems.emplace_back(
        "Brand color is too light for white button text — the Submit button label would fail "
        "WCAG AA (needs 4.5:1).");
  if (Contrast(brand, paper) < 3)
    problems.emplace_back(
        "Brand color is too light against the page — headings and links in the brand color "
        "would fail WCAG AA (needs 3:1).");
  if (Contrast(accent, paper) < 3)
    problems.emplace_back(
        "Accent color is too light against the page — the section labels and required-field "
        "marker would fail WCAG AA (needs 3:1).");
  if (Contrast(masthead, brand) < 4.5)
    problems.emplace_back(
        "Brand color is too light for the header banner — the light masthead text on the brand "
        "band would fail WCAG AA (needs 4.5:1).");
  if (Contrast(masthead, scrim) < 4.5)
    problems.emplace_back(
        "Brand color is too light for the header overlay — the light masthead text on the "
        "brand-tinted hero scrim would fail WCAG AA (needs 4.5:1).");
  return problems;
}

// The digit count includes an extension, so "12 x34" just reaches the minimum of four. The pattern
// alone would accept a single digit.
bool IsPhone(const std::string& text) {
  static const std::regex kPhone(R"(^[+(]?[0-9][0-9+().\- \t/#*,]*(?:(?:x|ext)\.?[ \t]*[0-9]+)?$)",
                                 std::regex::icase);
  std::size_t digits = 0;
  for (const char c : text)
    if (c >= '0' && c <= '9') ++digits;
  return digits >= 4 && std::regex_match(text, kPhone);
}

bool IsEmail(const std::string& text) {
  const auto at = text.find('@');
  if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos)
    return false;
  for (char c : text)
    if (std::isspace(static_cast<unsigned char>(c))) return false;
  const std::string domain = text.substr(at + 1);
  const auto dot = domain.rfind('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < domain.size();
}

Status CheckPortalBranding(const json& value) {
  const json doc = Document(value);
  if (doc.is_null()) return Status::Ok();
  if (!doc.is_object()) return Error::InvalidArgument("portal branding must be a JSON object");
  enum class Kind { kText, kWeb, kColor, kPhone, kEmail };
  struct Field {
    Kind kind;
    std::size_t most;
  };
  // The fields a portal may set; another key is refused by name, apart from `v`, which is skipped.
  // A new field needs an entry here, and the limit is counted in characters after trimming.
  static const std::map<std::string, Field> kFields = {
      {"agencyName", {Kind::kText, 200}},        {"rightsStatement", {Kind::kText, 4000}},
      {"deflectionText", {Kind::kText, 4000}},   {"introText", {Kind::kText, 4000}},
      {"confirmationText", {Kind::kText, 4000}}, {"logoUrl", {Kind::kWeb, 2048}},
      {"headerImageUrl", {Kind::kWeb, 2048}},    {"contactUrl", {Kind::kWeb, 2048}},
      {"brandColor", {Kind::kColor, 7}},         {"accentColor", {Kind::kColor, 7}},
      {"contactPhone", {Kind::kPhone, 40}},      {"contactEmail", {Kind::kEmail, 254}},
  };
  for (const auto& [key, v] : doc.items()) {
    if (key == "v") continue;
    const auto rule = kFields.find(key);
    if (rule == kFields.end())
      return Error::InvalidArgument("portal branding has no field " + Quoted(json(key)));
    if (v.is_null()) continue;
    const std::string problem = "portal " + key + " is not usable";
    if (!v.is_string()) return Error::InvalidArgument(problem);
    const std::string text = Trim(v.get<std::string>());
    // Blank text is refused, so a field is left unset by null or by omitting it, not by an empty
    // string.
    if (text.empty() || Characters(text) > rule->second.most)
      return Error::InvalidArgument("portal " + key + " must be 1–" +
                                    std::to_string(rule->second.most) + " characters");
    const bool usable = [&] {
      switch (rule->second.kind) {
        case Kind::kText:
          return true;
        case Kind::kWeb:
          return IsWebAddress(text);
        case Kind::kColor:
          return ParseColor(text).has_value();
        case Kind::kPhone:
          return IsPhone(text);
        case Kind::kEmail:
          return IsEmail(text);
      }
      return false;
    }();
    if (!usable) return Error::InvalidArgument(problem);
  }
  const auto color = [&](const char* key, const char* fallback) {
    const json v = doc.value(key, json(nullptr));
    // The dereference relies on the loop above, which has already refused a color that does not
    // parse. The fallbacks must stay in the same lowercase form, or this would read an empty
    // optional.
    return *ParseColor(v.is_string() ? Trim(v.get<std::string>()) : std::string(fallback));
  };
  // The check runs even when one color or neither is given, so a new brand color is judged
  // together with the default accent.
  const auto problems =
      PaletteProblems(color("brandColor", "#1d3a5f"), color("accentColor", "#9a7b2d"));
  if (!problems.empty()) {
    std::string message = "Portal palette fails accessibility (WCAG AA):";
    for (const auto& p : problems) message += " " + p;
    return Error::InvalidArgument(message);
  }
  return Status::Ok();
}

}  // namespace

// Returns the first failure, or Ok when the fields present are all acceptable. Absent and null
// fields are skipped, so a partial update is checked only for what it carries.
Status CheckTenantPolicy(const json& input) {
  if (Present(input, "reminderApproachingDays") &&
      !WholeIn(input["reminderApproachingDays"], 1, 30))
    return Error::InvalidArgument("approaching-reminder lead must be 1–30 business days");
  if (auto s = CheckChoice(input, "custodyMode", {"byo_s3", "short", "retention"}); !s) return s;
  if (auto s = CheckChoice(input, "retentionDays", {"d30", "d60", "d90"}); !s) return s;
  if (Present(input, "feeScheduleJson"))
    if (auto s = CheckFees(input["feeScheduleJson"]); !s) return s;
  if (Present(input, "escalationChainJson"))
    if (auto s = CheckEscalation(input["escalationChainJson"]); !s) return s;
  if (Present(input, "supportedPreviewTypesJson"))
    if (auto s = CheckPreviewTypes(input["supportedPreviewTypesJson"]); !s) return s;
  if (Present(input, "intakeFieldsJson"))
    if (auto s = CheckIntakeFields(input["intakeFieldsJson"]); !s) return s;
  if (Present(input, "letterheadJson"))
    if (auto s = CheckLetterhead(input["letterheadJson"]); !s) return s;
  if (Present(input, "letterheadLogoJson"))
    if (auto s = CheckLetterheadLogo(input["letterheadLogoJson"]); !s) return s;
  if (Present(input, "portalBrandingJson"))
    if (auto s = CheckPortalBranding(input["portalBrandingJson"]); !s) return s;
  return Status::Ok();
}

}  // namespace tavrimo::ops
