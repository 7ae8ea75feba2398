/*
 * Turns a tenant record, an arrival instant and a list of clock events into a request's clock
 * state plus a flat copy of its main dates. The tenant record yields a calendar and a zone, the
 * zone turns the arrival into a local date and minute, and ComputeClock runs on that pair with the
 * events. An unusable arrival or event list comes back as InvalidArgument before the clock runs.
 */
#include "clock/request_clock.h"

#include <optional>

#include "clock/business_calendar.h"
#include "clock/statutory_clock.h"
#include "clock/time_zone.h"

namespace tavrimo::clock {
namespace {

using json = nlohmann::json;

std::string TrimmedText(const json& value) {
  if (!value.is_string()) return "";
  const std::string& text = value.get_ref<const std::string&>();
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string TenantTimeZone(const json& tenant) {
  const std::string zone =
      tenant.is_object() ? TrimmedText(tenant.value("timezone", json(nullptr))) : "";
  // A missing, blank, non-string or unknown zone falls back to the default, so a bad tenant
  // setting does not by itself fail the request's clock.
  return !zone.empty() && IsKnownTimeZone(zone) ? zone : std::string(kDefaultTimeZone);
}

AgencyClock AgencyClock::FromTenant(const json& tenant) {
  return {BusinessCalendar::FromTenant(tenant), TenantTimeZone(tenant)};
}

Result<RequestClock> ComputeRequestClock(const json& tenant, const json& arrival_at,
                                         const json& events) {
  AgencyClock agency = AgencyClock::FromTenant(tenant);
  return ComputeRequestClock(agency, arrival_at, events);
}

Result<RequestClock> ComputeRequestClock(AgencyClock& agency, const json& arrival_at,
                                         const json& events) {
  if (!events.is_array()) return Error::InvalidArgument("clock events must be a JSON list");
  std::optional<Arrival> arrival;
  // A null arrival leaves `arrival` empty and is no error: the clock still runs on the events
  // alone.
  if (!arrival_at.is_null()) {
    if (!arrival_at.is_string()) return Error::InvalidArgument("arrivalAt must be an instant");
    auto local = InstantToLocal(arrival_at.get<std::string>(), agency.zone);
    if (!local) return Error::InvalidArgument("arrivalAt: " + local.error().message);
    arrival = Arrival{local->date, local->minutes};
  }
  RequestClock clock;
  clock.state = ComputeClock(agency.calendar, arrival, events);
  clock.dates = json::object();
  // A deadline that does not apply is absent from the state; null stands in for it, so `dates`
  // carries all four keys.
  const auto date_of = [&](const char* part) {
    const auto found = clock.state.find(part);
    return found != clock.state.end() && found->is_object() ? found->value("date", json(nullptr))
                                                            : json(nullptr);
  };
  clock.dates["deemedReceiptDate"] = date_of("deemedReceipt");
  clock.dates["initialResponseDue"] = date_of("initialResponseDue");
  clock.dates["substantiveResponseDue"] = date_of("substantiveResponseDue");
  clock.dates["appealWindowEnds"] = date_of("appealWindowEnds");
  return clock;
}

}  // namespace tavrimo::clock
