/*
 * Checks the policy fields of a tenant input before they are accepted. CheckTenantPolicy takes the
 * fields in a fixed order, skips those that are absent or null, and returns the first problem
 * found. Fields holding JSON go through Document, so a check sees the same structure whether the
 * caller sent text or a ready value. The helpers only judge the input; they change nothing in it.
 */
#include "ops/tenant_policy_rules.h"

#include <cmath>
#include <regex>
#include <set>
#include <string>

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

bool Present(const json& input, const char* key) {
  auto it = input.find(key);
  return it != input.end() && !it->is_null();
}

/// A `…Json` field as a document; discarded when it is text that does not parse.
json Document(const json& value) {
  // The false argument turns off exceptions: bad text becomes a discarded value, which is neither
  // object, array nor null, so the callers' type checks refuse it.
  if (!value.is_string()) return value;
  return json::parse(value.get<std::string>(), nullptr, false);
}

// Accepts a whole number written either way: for 1 to 30, both 7 and 7.0 pass, while 7.5, 31 and
// the string "7" fail. Null fails too, which lets callers use it as the default for a missing
// required key.
bool WholeIn(const json& v, std::int64_t low, std::int64_t high) {
  if (v.is_number_integer()) return v.get<std::int64_t>() >= low && v.get<std::int64_t>() <= high;
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(low) &&
         d <= static_cast<double>(high);
}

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
  for (const char* key : {"copyPerPageCents", "laborFreeHours", "laborPerHourCents",
                          "postagePerItemCents", "feeWaiverThresholdCents"}) {
    // Every fee is optional, and keys outside this list are ignored rather than refused.
    if (!doc.contains(key) || doc[key].is_null()) continue;
    const json& v = doc[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
      return Error::InvalidArgument(std::string("fee schedule ") + key +
                                    " must be a non-negative number");
  }
  return Status::Ok();
}

Status CheckEscalation(const json& value) {
  const json doc = Document(value);
  if (!doc.is_object() || !doc.contains("tiers") || !doc["tiers"].is_array())
    return Error::InvalidArgument("escalation chain must list its tiers");
  const json& tiers = doc["tiers"];
  if (tiers.empty()) return Error::InvalidArgument("escalation chain needs at least one tier");
  static const std::set<std::string> kRoles = {"rao", "supervisor", "auditor"};
  std::set<std::int64_t> days;
  for (const auto& tier : tiers) {
    // The object test must come first, because value() throws on anything that is not an object.
    if (!tier.is_object() || !WholeIn(tier.value("overdueDays", json(nullptr)), 0, 365))
      return Error::InvalidArgument(
          "escalation tier days must be a whole number ≥ 0 (0 = at overdue)");
    // Reading through double handles 3 and 3.0 alike, so the two count as the same day below. The
    // range check has already limited the value to 0–365, where the conversion is exact.
    const auto day = static_cast<std::int64_t>(tier["overdueDays"].get<double>());
    if (!days.insert(day).second)
      return Error::InvalidArgument("two escalation tiers share day " + std::to_string(day) +
                                    " — give each a distinct overdue day");
    const json roles = tier.value("roles", json::array());
    if (!roles.is_array()) return Error::InvalidArgument("escalation tier roles must be a list");
    for (const auto& role : roles) {
      if (!role.is_string() || !kRoles.contains(role.get<std::string>()))
        return Error::InvalidArgument("escalation tiers notify only rao, supervisor or auditor");
    }
    // Only a JSON true counts as the supervisor copy; the string "true" or the number 1 leaves a
    // tier without roles refused.
    if (roles.empty() && tier.value("ccSupervisor", json(false)) != json(true))
      return Error::InvalidArgument(
          "every escalation tier needs at least one recipient (a role or supervisor cc)");
  }
  // The cadence is required: a missing repeatDays becomes null and fails the range check.
  if (!WholeIn(doc.value("repeatDays", json(nullptr)), 1, 90))
    return Error::InvalidArgument("escalation repeat cadence must be 1–90 days");
  return Status::Ok();
}

Status CheckPreviewTypes(const json& value) {
  json doc = Document(value);
  // Both a bare list and an object with a "types" list are accepted. An object without that key
  // becomes null and passes as no extra types.
  if (doc.is_object()) doc = doc.value("types", json(nullptr));
  if (doc.is_null()) return Status::Ok();
  if (!doc.is_array()) return Error::InvalidArgument("extra preview types must be a list");
  static const std::regex kType(R"(^[a-z0-9][a-z0-9!#$&^_.+-]*/[a-z0-9][a-z0-9!#$&^_.+*-]*$)",
                                std::regex::icase);
  for (const auto& entry : doc) {
    // The length limit is tested before the pattern, so the regex never runs on text over 200
    // characters.
    if (!entry.is_string() || entry.get<std::string>().size() > 200 ||
        !std::regex_match(entry.get<std::string>(), kType))
      return Error::InvalidArgument(
          "\"" + (entry.is_string() ? entry.get<std::string>() : entry.dump()) +
          "\" doesn't look like a file type. Use a full content type such as "
          "\"application/pdf\" or \"image/tiff\".");
  }
  return Status::Ok();
}

}  // namespace

Status CheckTenantPolicy(const json& input) {
  // Present has to run before the indexing: operator[] on a const JSON object requires the key to
  // exist.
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
  return Status::Ok();
}

}  // namespace tavrimo::ops
