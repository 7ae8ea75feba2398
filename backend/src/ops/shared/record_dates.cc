/*
 * Bounds the days and instants that may enter a request's record. CheckArrivalInstant and
 * CheckRecordDate turn their text into a day number and hand it to InBounds, which refuses days
 * that are too early, too far ahead or before an optional arrival day. ArrivalDay reads that
 * arrival day from a request, in the form CheckRecordDate takes as its earliest day.
 */
#include "ops/shared/record_dates.h"

#include <chrono>
#include <string>

#include "clock/request_clock.h"
#include "clock/time_zone.h"

namespace tavrimo::ops {

clock::DayNumber ServerToday() {
  // Days are counted from 1970-01-01 in UTC, so the result can be compared directly with parsed
  // dates.
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<clock::DayNumber>(days.time_since_epoch().count());
}

namespace {

Status InBounds(clock::DayNumber day, std::optional<clock::DayNumber> earliest,
                std::string_view what, std::string_view shown,
                int future_slack_days = kFutureSlackDays) {
  const clock::DayNumber floor = *clock::ParseDate(kEarliestRecordDate);
  const std::string subject(what);
  if (day < floor)
    return Error::InvalidArgument(subject + " " + std::string(shown) + " is before " +
                                  std::string(kEarliestRecordDate) + ".");
  // With a slack of 1 and today numbered 20000, day 20001 passes and 20002 is refused.
  if (day > ServerToday() + future_slack_days)
    return Error::InvalidArgument(subject + " " + std::string(shown) + " is in the future.");
  // The arrival day itself passes: a decision may fall on the day the request arrived.
  if (earliest && day < *earliest)
    return Error::InvalidArgument(subject + " " + std::string(shown) +
                                  " is before the request arrived (" +
                                  clock::FormatDate(*earliest) + ").");
  return Status::Ok();
}

}  // namespace

Status CheckArrivalInstant(const nlohmann::json& arrival_at) {
  if (arrival_at.is_null()) return Status::Ok();
  if (!arrival_at.is_string()) return Error::InvalidArgument("arrivalAt must be an instant");
  const std::string& text = arrival_at.get_ref<const std::string&>();
  if (text.size() > 40) return Error::InvalidArgument("arrivalAt is not an instant");
  auto local = clock::InstantToLocal(text, "UTC");
  // The text is not echoed: it may be anything a caller sent.
  if (!local) return Error::InvalidArgument("arrivalAt is not an instant with a zone offset");
  return InBounds(local->date, std::nullopt, "arrivalAt", text, kArrivalFutureSlackDays);
}

Result<clock::DayNumber> CheckRecordDate(std::string_view text,
                                         std::optional<clock::DayNumber> earliest,
                                         std::string_view what) {
  const auto day = clock::ParseDate(text);
  if (!day)
    return Error::InvalidArgument(std::string(what) + " is not a calendar date (YYYY-MM-DD).");
  if (auto s = InBounds(*day, earliest, what, text); !s) return s.error();
  return *day;
}

Result<std::optional<clock::DayNumber>> ArrivalDay(OpEnv& env, const nlohmann::json& request) {
  const auto arrival = request.find("arrivalAt");
  if (arrival == request.end() || !arrival->is_string()) return std::optional<clock::DayNumber>();
  auto tenant = env.models.Get(env.Model("Tenant"), env.caller.tenant_id, env.caller.tenant_id);
  if (!tenant) return tenant.error();
  // The zone decides the day: 2026-03-02T02:00Z is still 1 March five hours behind UTC.
  const std::string zone = clock::TenantTimeZone(*tenant ? **tenant : nlohmann::json(nullptr));
  auto local = clock::InstantToLocal(arrival->get<std::string>(), zone);
  // An arrival that cannot be read gives nullopt, not an error, and CheckRecordDate then skips the
  // arrival comparison. Only a failed tenant read is an error here.
  if (!local) return std::optional<clock::DayNumber>();
  return std::optional<clock::DayNumber>(local->date);
}

}  // namespace tavrimo::ops
