/*
 * Computes a request's deadlines, denials and overall state as one JSON document from its arrival
 * and dated events. ComputeClock sorts the events, cuts them off at a withdrawal, then works out
 * the initial response, the substantive response, the constructive denial, the appeals and the
 * appeal window in that order. Later steps read what earlier ones put into `state`, so the order
 * matters. AppealCycles handles the appeals and writes its governing dates into the same `state`.
 * No step reads today's date: the result depends on the inputs alone.
 */
#include "clock/statutory_clock.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace tavrimo::clock {
namespace {

using json = nlohmann::json;

// `raw` points into the caller's event list, so a DatedEvent must not outlive that JSON.
struct DatedEvent {
  std::string type;
  DayNumber date = 0;
  const json* raw = nullptr;
};

// The contains check must come first, because operator[] on a const JSON object is undefined for a
// missing key. A missing, non-text or unparsable date gives nullopt.
std::optional<DayNumber> DateField(const json& event, const char* key) {
  if (!event.contains(key) || !event[key].is_string()) return std::nullopt;
  return ParseDate(event[key].get<std::string>());
}

json Ruled(DayNumber date, std::vector<std::string> rules) {
  return {{"date", FormatDate(date)}, {"rules", std::move(rules)}};
}

// "occurs" is true even for a date still to come, since nothing here compares it with today.
json Denial(DayNumber date, const char* rule) {
  return {{"occurs", true}, {"date", FormatDate(date)}, {"rule", rule}};
}

json DeemedReceiptJson(const DeemedReceipt& receipt) {
  return {{"date", FormatDate(receipt.date)},
          {"minutes", receipt.minutes},
          {"shifted", receipt.shifted},
          {"rules", {"R-151"}}};
}

struct DenialCandidate {
  DayNumber date;
  const char* rule;
};

// Builds one cycle per received appeal, in date order, and pairs each with a determination.
// Besides the returned list it sets the governing due dates in `state` and hands back the
// governing cycle's denial, which is empty if that appeal was decided in time.
json AppealCycles(BusinessCalendar& calendar, const DeadlineDurations& d,
                  const std::vector<DatedEvent>& events,
                  std::optional<DenialCandidate>& governing_denial, json& state) {
  std::vector<const DatedEvent*> determinations;
  for (const auto& e : events) {
    if (e.type == "appeal-determined") determinations.push_back(&e);
  }
  std::vector<bool> used(determinations.size(), false);
  json cycles = json::array();
  std::vector<std::optional<DenialCandidate>> denials;
  for (const auto& received : events) {
    if (received.type != "appeal-received") continue;
    const DatedEvent* determination = nullptr;
    for (std::size_t i = 0; i < determinations.size(); ++i) {
      // Each appeal takes the earliest unused determination dated on or after its receipt. With
      // appeals on March 1 and April 1 and a single determination on April 15, the March appeal
      // takes it and the April one stays open.
      if (!used[i] && determinations[i]->date >= received.date) {
        used[i] = true;
        determination = determinations[i];
        break;
      }
    }
    const DayNumber due =
        calendar.AddBusinessDays(received.date, d.appeal_determination_business_days);
    json cycle = {{"receivedDate", FormatDate(received.date)},
                  {"determinationDue", Ruled(due, {"R-602", "R-605", "R-651"})},
                  {"open", determination == nullptr}};
    if (determination != nullptr) {
      cycle["determinedDate"] = FormatDate(determination->date);
      const json& raw = *determination->raw;
      const bool has_kind =
          raw.contains("determinationKind") && raw["determinationKind"].is_string();
      const std::string kind =
          has_kind ? raw["determinationKind"].get<std::string>() : std::string();
      if (!kind.empty()) cycle["determinationKind"] = kind;
      if (kind == "reversed" || kind == "partial") {
        // Counted from the appeal's receipt, not from the date of the determination.
        cycle["correctedResponseDue"] = Ruled(
            calendar.AddBusinessDays(received.date, d.corrected_response_business_days), {"R-655"});
      }
    }
    std::optional<DenialCandidate> denial;
    // A determination on the due date is in time. A later one still closes the cycle, but the
    // constructive denial is recorded beside it.
    if (determination == nullptr || determination->date > due) {
      denial = DenialCandidate{calendar.NextBusinessDay(due), "R-604"};
      cycle["constructiveDenial"] = Denial(denial->date, denial->rule);
    }
    // Pushed even when empty, so that `denials` and `cycles` share an index.
    denials.push_back(denial);
    cycles.push_back(std::move(cycle));
  }
  // Also protects the size() - 1 below from wrapping round on an empty list.
  if (cycles.empty()) return cycles;
  // The latest open cycle governs; with none open, the latest cycle.
  std::size_t governing = cycles.size() - 1;
  for (std::size_t i = cycles.size(); i-- > 0;) {
    if (cycles[i]["open"].get<bool>()) {
      governing = i;
      break;
    }
  }
  state["appealDeterminationDue"] = cycles[governing]["determinationDue"];
  governing_denial = denials[governing];
  // Searched apart from the governing cycle: an older reversed appeal still supplies this date
  // when a newer appeal is open.
  for (std::size_t i = cycles.size(); i-- > 0;) {
    if (cycles[i].contains("correctedResponseDue")) {
      state["correctedResponseDue"] = cycles[i]["correctedResponseDue"];
      break;
    }
  }
  return cycles;
}

}  // namespace

// Opening time is inclusive and closing time exclusive. With hours of 540 to 1020 minutes, an
// arrival at 1019 stands, one at 1020 moves to the next business day at 540, and one at 500 moves
// to 540 the same day.
DeemedReceipt DeemedReceiptOf(BusinessCalendar& calendar, const Arrival& arrival) {
  const int open = calendar.open_minutes();
  if (calendar.IsBusinessDay(arrival.date)) {
    if (arrival.minutes >= open && arrival.minutes < calendar.close_minutes())
      return {arrival.date, arrival.minutes, false};
    if (arrival.minutes < open) return {arrival.date, open, true};
  }
  return {calendar.NextBusinessDay(arrival.date), open, true};
}

json ComputeClock(BusinessCalendar& calendar, const std::optional<Arrival>& arrival,
                  const json& events, const DeadlineDurations& d) {
  std::vector<DatedEvent> sorted;
  if (events.is_array()) {
    for (const auto& e : events) {
      // Events without a text type or a readable date are skipped without an error.
      if (!e.is_object() || !e.contains("type") || !e["type"].is_string()) continue;
      if (auto date = DateField(e, "date"))
        sorted.push_back({e["type"].get<std::string>(), *date, &e});
    }
  }
  // Stability keeps events of one date in list order, which decides which of two same-day events
  // of a type counts as the first.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const DatedEvent& a, const DatedEvent& b) { return a.date < b.date; });
  const auto withdrawal_it = std::find_if(
      sorted.begin(), sorted.end(), [](const DatedEvent& e) { return e.type == "withdrawal"; });
  const std::optional<DayNumber> withdrawal =
      withdrawal_it != sorted.end() ? std::optional<DayNumber>(withdrawal_it->date) : std::nullopt;
  std::vector<DatedEvent> considered;
  for (const auto& e : sorted) {
    // Events on the day of the withdrawal still count, wherever they stand in the list; later ones
    // are dropped.
    if (!withdrawal || e.date <= *withdrawal) considered.push_back(e);
  }
  std::map<std::string, const DatedEvent*> first_by_type;
  // emplace keeps the existing entry, so the earliest event of each type wins. The map points into
  // `considered`, which must not change from here on.
  for (const auto& e : considered) first_by_type.emplace(e.type, &e);
  const auto first = [&](const char* type) -> const DatedEvent* {
    const auto found = first_by_type.find(type);
    return found == first_by_type.end() ? nullptr : found->second;
  };

  json state = {
      {"clockState", "running"}, {"releaseHeld", false}, {"newClockFromResubmission", false}};

  std::optional<DayNumber> initial_due;
  if (arrival) {
    const DeemedReceipt receipt = DeemedReceiptOf(calendar, *arrival);
    state["deemedReceipt"] = DeemedReceiptJson(receipt);
    initial_due = calendar.AddBusinessDays(receipt.date, d.initial_response_business_days);
    state["initialResponseDue"] = Ruled(*initial_due, {"R-201", "R-202"});
  }
  const DatedEvent* resubmission = first("clarified-resubmission");
  std::optional<DayNumber> resubmitted_due;
  // A resubmission restarts the initial period and replaces the due date in the state, even when
  // there is no arrival. `initial_due` keeps the old limit for judging earlier replies.
  if (resubmission != nullptr) {
    state["newClockFromResubmission"] = true;
    resubmitted_due =
        calendar.AddBusinessDays(resubmission->date, d.initial_response_business_days);
    state["initialResponseDue"] = Ruled(*resubmitted_due, {"R-701", "R-202"});
  }

  // Acknowledgment and its approximate date, bounded by the ceiling.
  const DatedEvent* ack = first("acknowledgment");
  const std::optional<DayNumber> approximate =
      ack != nullptr ? DateField(*ack->raw, "approximateDate") : std::nullopt;
  bool valid_ack = false;
  if (ack != nullptr) {
    const DayNumber ceiling =
        calendar.AddBusinessDays(ack->date, d.approximate_ceiling_business_days);
    state["approximateDateCeiling"] = Ruled(ceiling, {"R-301", "R-303"});
    // An approximate date past the ceiling is flagged but sets no substantive due date, and the
    // acknowledgment then does not count as a reply below.
    if (approximate) {
      state["ceilingViolation"] = *approximate > ceiling;
      valid_ack = *approximate <= ceiling;
      if (valid_ack) state["substantiveResponseDue"] = Ruled(*approximate, {"R-303"});
    }
  }
  // Reads the date back from `state` on each call, so it sees the change an extension makes below.
  const auto substantive = [&]() -> std::optional<DayNumber> {
    if (!state.contains("substantiveResponseDue")) return std::nullopt;
    return ParseDate(state["substantiveResponseDue"]["date"].get<std::string>());
  };

  // Extensions never move the final due date earlier.
  bool any_extension = false;
  std::optional<DayNumber> date_certain;
  for (const auto& e : considered) {
    if (e.type != "extension") continue;
    any_extension = true;
    if (auto certain = DateField(*e.raw, "dateCertain");
        certain && (!date_certain || *certain > *date_certain))
      date_certain = certain;
  }
  // The latest date certain wins if it is not before the current due date. With March 10 in place,
  // an extension to March 5 changes nothing, while one to March 20 replaces it.
  if (date_certain && (!substantive() || *date_certain >= *substantive())) {
    state["substantiveResponseDue"] = Ruled(*date_certain, {"R-401", "R-403"});
  }

  // Timeliness of the first reply.
  const std::optional<DayNumber> resubmitted_on =
      resubmission != nullptr ? std::optional<DayNumber>(resubmission->date) : std::nullopt;
  // Replies are judged by the period they fall in. With a first limit of March 8, a resubmission
  // on March 10 and a new limit of March 17, a reply on March 12 is timely and one on March 9 is
  // not.
  const auto timely = [&](DayNumber day) {
    if (resubmitted_on && day >= *resubmitted_on) return resubmitted_due && day <= *resubmitted_due;
    return initial_due && day <= *initial_due;
  };
  const DatedEvent* grant = first("grant");
  const DatedEvent* denial = first("denial");
  const DatedEvent* clarification = first("clarification-request-sent");
  bool satisfied = false;
  for (const DatedEvent* e : {grant, denial, clarification}) {
    if (e != nullptr && timely(e->date)) satisfied = true;
  }

  // Constructive-denial candidates in order; the earliest date wins, ties to the first added.
  std::vector<DenialCandidate> candidates;
  // An acknowledgment with no readable approximate date counts as a denial on its own date, not on
  // a following business day.
  if (ack != nullptr && !approximate) candidates.push_back({ack->date, "R-502"});
  const std::optional<DayNumber> initial_limit = resubmitted_due ? resubmitted_due : initial_due;
  if (initial_limit) {
    bool replied = false;
    for (const DatedEvent* e : {grant, denial, clarification, valid_ack ? ack : nullptr}) {
      // After a resubmission, replies dated before it do not answer the new period.
      if (e == nullptr || (resubmitted_on && e->date < *resubmitted_on)) continue;
      if (e->date <= *initial_limit) replied = true;
    }
    if (!replied) candidates.push_back({calendar.NextBusinessDay(*initial_limit), "R-501"});
  }
  if (const auto final_due = substantive(); final_due && (valid_ack || any_extension)) {
    // Only a grant or a denial answers here; a clarification request satisfies just the initial
    // period.
    const bool answered = (grant != nullptr && grant->date <= *final_due) ||
                          (denial != nullptr && denial->date <= *final_due);
    if (!answered) {
      // The final due date is at least the date certain, so this holds exactly when the extension
      // set or matched it.
      const char* rule = date_certain && *date_certain >= *final_due ? "R-504" : "R-503";
      candidates.push_back({calendar.NextBusinessDay(*final_due), rule});
    }
  }
  std::optional<DenialCandidate> request_denial;
  for (const auto& c : candidates) {
    // The strict comparison keeps the earlier-added candidate on a tie.
    if (!request_denial || c.date < request_denial->date) request_denial = c;
  }

  std::optional<DenialCandidate> appeal_denial;
  json cycles = AppealCycles(calendar, d, considered, appeal_denial, state);
  if (!cycles.empty()) state["appealCycles"] = std::move(cycles);

  // A withdrawal suppresses the top-level constructive denial, though the entries inside the
  // appeal cycles remain. Otherwise the request's own denial comes before that of an appeal.
  if (!withdrawal) {
    const auto& cd = request_denial ? request_denial : appeal_denial;
    if (cd) state["constructiveDenial"] = Denial(cd->date, cd->rule);
  }

  // Appeal window: from the actual denial, else from the constructive one.
  std::optional<DayNumber> window_from;
  if (denial != nullptr) {
    window_from = denial->date;
  } else if (!withdrawal && request_denial) {
    window_from = request_denial->date;
  }
  if (window_from) {
    // Plain day arithmetic, because this length is in calendar days: 30 days from March 1 would
    // end on March 31, weekend or not.
    state["appealWindowEnds"] =
        Ruled(*window_from + d.appeal_window_calendar_days,
              denial != nullptr ? std::vector<std::string>{"R-601"}
                                : std::vector<std::string>{"R-601", "R-653"});
  }

  state["releaseHeld"] =
      first("fee-prepayment-demand") != nullptr && first("fee-payment-received") == nullptr;
  // Withdrawal outranks a timely reply.
  state["clockState"] = withdrawal ? "terminal-withdrawn" : satisfied ? "satisfied" : "running";
  return state;
}

}  // namespace tavrimo::clock
