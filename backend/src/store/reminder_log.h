#pragma once
// What the deadline reminders have already sent: the business days whose reminders went out
// (so a restart replays only missed days) and, per item, each threshold it has been reminded
// of for its current due date (so an overdue request is announced once, not every morning).

#include <optional>
#include <string>

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::store {

/// The latest business day whose reminders were sent for `tenant_id`, if any.
Result<std::optional<std::string>> LastReminderDay(db::Database& db, const std::string& tenant_id);

/// Records that `day`'s reminders were sent (again is harmless).
Status MarkReminderDay(db::Database& db, const std::string& tenant_id, const std::string& day);

/// Claims the one reminder of `kind` ("deadline.overdue", …) about `subject_id` for the due date
/// `due_date`. True when this call claimed it; false when it was sent before. A due date that
/// moves (an extension) is a new claim.
Result<bool> ClaimReminder(db::Database& db, const std::string& tenant_id, const std::string& kind,
                           const std::string& subject_id, const std::string& due_date);

}  // namespace tavrimo::store
