/*
 * Uses two tables, scheduled_runs for days and reminders_sent for single items. Inserts skip a row
 * that already exists.
 */
#include "store/reminder_log.h"

namespace tavrimo::store {

Result<std::optional<std::string>> LastReminderDay(db::Database& db, const std::string& tenant_id) {
  // MAX over no rows still yields one row holding NULL, hence the type check below. Days compare
  // as text, so their format must sort by date.
  auto last = db.QueryOne("SELECT MAX(day) FROM scheduled_runs WHERE tenant_id = ?", {tenant_id});
  if (!last) return last.error();
  if (!last->has_value() || !std::holds_alternative<std::string>((**last)[0]))
    return std::optional<std::string>();
  return std::optional<std::string>(std::get<std::string>((**last)[0]));
}

Status MarkReminderDay(db::Database& db, const std::string& tenant_id, const std::string& day) {
  return db.Exec("INSERT INTO scheduled_runs (tenant_id, day) VALUES (?, ?) ON CONFLICT DO NOTHING",
                 {tenant_id, day});
}

Result<bool> ClaimReminder(db::Database& db, const std::string& tenant_id, const std::string& kind,
                           const std::string& subject_id, const std::string& due_date) {
  if (auto s = db.Exec(
          "INSERT INTO reminders_sent (tenant_id, kind, subject_id, due_date) VALUES (?, ?, ?, ?)"
          " ON CONFLICT DO NOTHING",
          {tenant_id, kind, subject_id, due_date});
      !s) {
    return s.error();
  }
  // Reads the count of the insert just run: 1 for a new row, 0 for a conflict.
  return db.Changes() > 0;
}

}  // namespace tavrimo::store
