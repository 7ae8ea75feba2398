/*
 * Gives a new request its number, either one brought along with it or the next from a counter kept
 * per agency and year. AssignDisplayId chooses between the two; for a new number it first settles
 * the year, then draws from the counter and formats the result. Both ways ask DisplayIdTaken,
 * which is how drawn numbers steer around brought ones. The draw and the storing of the request
 * belong in one transaction.
 */
#include "ops/requests/display_numbers.h"

#include "clock/calendar_date.h"
#include "clock/request_clock.h"
#include "clock/time_zone.h"
#include "core/json_text.h"
#include "ops/shared/op_helpers.h"
#include "store/columns.h"
#include "store/ids.h"
#include "store/unique_keys.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Numbers skipped in one draw because an import holds them; past this something is wrong.
constexpr int kMaxSkips = 10'000;

// The stored number is trimmed and upper-cased before comparing, so a row holding "req-2026-0101"
// blocks REQ-2026-0101 as well.
Result<bool> DisplayIdTaken(store::ModelStore& models, const std::string& tenant_id,
                            const std::string& display_id) {
  auto row = models.db().QueryOne(
      "SELECT 1 FROM " + store::TableName(*models.schema().FindModel("Request")) +
          " WHERE tenant_id = ? AND upper(trim(\"displayId\")) = ? LIMIT 1",
      {tenant_id, store::DisplayIdKey(display_id)});
  if (!row) return row.error();
  return row->has_value();
}

bool PlainLine(std::string_view text) {
  if (!IsValidUtf8(text)) return false;
  for (const char ch : text) {
    // Where char is signed, bytes of non-ASCII UTF-8 text would be negative and fail the
    // control-character test below without this cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

/// The year a request arriving at `arrival_at` is numbered in: its date in the agency's zone.
Result<std::string> NumberingYear(OpEnv& env, const json& arrival_at) {
  if (!arrival_at.is_string()) return store::NowIso().substr(0, 4);
  auto tenant = env.models.Get(env.Model("Tenant"), env.caller.tenant_id, env.caller.tenant_id);
  if (!tenant) return tenant.error();
  const std::string zone = clock::TenantTimeZone(*tenant ? **tenant : json(nullptr));
  // The local date can fall in another year than the UTC one: 2026-01-01T03:00Z in a zone five
  // hours behind UTC is still 31 December, so the request is numbered in 2025.
  auto local = clock::InstantToLocal(arrival_at.get<std::string>(), zone);
  if (!local) return Error::InvalidArgument("arrivalAt is not an instant with a zone offset");
  return clock::FormatDate(local->date).substr(0, 4);
}

}  // namespace

std::string RequestDisplayId(std::string_view year, std::int64_t n) {
  // Padding only fills up to four digits: n = 1 gives 0101, n = 9899 gives 9999, and n = 9900
  // gives 10000, unpadded.
  std::string digits = std::to_string(n + 100);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return "REQ-" + std::string(year) + "-" + digits;
}

Result<std::int64_t> DrawRequestNumber(store::ModelStore& models, const std::string& tenant_id,
                                       const std::string& year) {
  if (year.size() != 4 || year.find_first_not_of("0123456789") != std::string::npos)
    return Error::InvalidArgument("year must be four digits");
  // Each pass advances the counter, starting at 1 for a new year. If an import already holds
  // REQ-2026-0101, the first pass draws 1, finds it taken, and the second returns 2.
  for (int i = 0; i <= kMaxSkips; ++i) {
    // One statement: atomic even if two desks draw at the same moment.
    auto row = models.db().QueryOne(
        "INSERT INTO display_id_counters (tenant_id, year, last) VALUES (?, ?, 1)"
        " ON CONFLICT (tenant_id, year) DO UPDATE SET last = last + 1 RETURNING last",
        {tenant_id, year});
    if (!row) return row.error();
    if (!*row) return Error::Internal("id allocation failed");
    const std::int64_t n = std::get<std::int64_t>((**row)[0]);
    auto taken = DisplayIdTaken(models, tenant_id, RequestDisplayId(year, n));
    if (!taken) return taken.error();
    if (!*taken) return n;
  }
  return Error::Internal("id allocation failed: too many numbers of " + year + " are taken");
}

Status AssignDisplayId(OpEnv& env, json& fields) {
  const json given = fields.value("displayId", json(nullptr));
  if (!given.is_null() && !given.is_string())
    return Error::InvalidArgument("displayId must be text");
  const std::string brought = given.is_string() ? Trimmed(given.get<std::string>()) : "";
  // A missing, null or all-blank number falls through to the counter. A brought one leaves the
  // counter untouched; a later draw that reaches it skips it.
  if (!brought.empty()) {
    if (brought.size() > kMaxDisplayIdLength || !PlainLine(brought))
      return Error::InvalidArgument(
          "The request number must be one line of at most 40 characters.");
    auto taken = DisplayIdTaken(env.models, env.caller.tenant_id, brought);
    if (!taken) return taken.error();
    if (*taken)
      return Error::Conflict("Request number " + brought +
                             " is already used by another request of this agency. Leave the "
                             "number blank to give the request a new one.");
    fields["displayId"] = brought;
    return Status::Ok();
  }
  auto year = NumberingYear(env, fields.value("arrivalAt", json(nullptr)));
  if (!year) return year.error();
  auto n = DrawRequestNumber(env.models, env.caller.tenant_id, *year);
  if (!n) return n.error();
  fields["displayId"] = RequestDisplayId(*year, *n);
  return Status::Ok();
}

}  // namespace tavrimo::ops
