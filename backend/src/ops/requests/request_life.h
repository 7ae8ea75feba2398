#pragma once
// What the agency's answers do to a request beyond their own records. Releasing records,
// sending a determination letter, recording a grant, denial or withdrawal and deciding an
// appeal each record the legal action on the clock (when it is not there yet) and move the
// request along the status table, in the same transaction as the action itself, so the
// request page, the desks and the public status page read the same end.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

enum class LifeAction {
  kReleaseSent,         // a release package went to the requester
  kGrant,               // records granted (a grant letter, or "Records released" recorded)
  kPartialGrant,        // some records granted, the rest denied in writing
  kDenial,              // the request denied in writing
  kWithdrawal,          // the requester withdrew
  kAppealAffirmed,      // the appeal decided: the denial kept
  kAppealForRequester,  // the appeal decided reversed or partial: a corrected release follows
};

struct LifeOutcome {
  std::vector<std::string> clock_events;  // clock-event types recorded, each only when absent
  std::string status;                     // the status the request moves on to; "" stays
};

/// The one table of what each answer does to the request.
LifeOutcome OutcomeOf(LifeAction action);

/// The statuses, after `from`, that lead to `to` by the status table's own moves (the shortest
/// way). Empty when `from` is `to`, or when the table offers no way (a terminal request, or a
/// status already past `to`): an answer never moves a request back.
std::vector<std::string> ForwardPath(std::string_view from, std::string_view to);

/// The calendar date it is now in the agency's time zone.
Result<std::string> AgencyToday(OpEnv& env);

/// Applies `action` to the request `request_id` of the caller's agency, inside the caller's
/// transaction: the clock events of its outcome that the clock lacks are recorded with `date`
/// (the agency's today when empty) and the server's clock is stored; then the request moves
/// along ForwardPath to the outcome's status. Each change writes its Event and DeskEvent
/// (`clock.event-recorded`, `request.status-moved`). The caller has already been allowed the
/// action itself; the move follows from it, so no routing role is asked for.
Status ApplyLifeAction(OpEnv& env, const std::string& request_id, LifeAction action,
                       const std::string& date = "");

/// The action a determination letter of `kind` is, if any ("grant", "partial-grant", "denial").
bool LetterLifeAction(std::string_view kind, LifeAction* action);

/// The action a clock event of `type` is, if any ("grant", "denial", "withdrawal").
bool ClockEventLifeAction(std::string_view type, LifeAction* action);

}  // namespace tavrimo::ops
