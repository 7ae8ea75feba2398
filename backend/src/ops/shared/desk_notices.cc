/*
 * Builds the audit entries for two desk notices and hands them to WriteAudit with the running
 * operation's own store, caller and desk event list. Neither notice clears the entry's `desk`
 * flag, so both are meant for the desks as well as the audit trail.
 */
#include "ops/shared/desk_notices.h"

#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {

using json = nlohmann::json;

Status NoteAppealReceived(OpEnv& env, const json& appeal) {
  AuditEntry entry;
  entry.type = "appeal.received";
  entry.request_id = TextArg(appeal, "requestId");
  entry.appeal_id = TextArg(appeal, "id");
  // A key missing from the record is written as null, so the payload keeps the same shape.
  entry.payload = {{"contested", appeal.value("contested", json(nullptr))},
                   {"receivedAt", appeal.value("receivedAt", json(nullptr))}};
  return WriteAudit(env.models, env.caller, entry, env.desk_events);
}

Status NoteWorkOrderTransitioned(OpEnv& env, const json& work_order, const std::string& from,
                                 const std::string& to) {
  AuditEntry entry;
  entry.type = "workorder.transitioned";
  entry.request_id = TextArg(work_order, "requestId");
  entry.work_order_id = TextArg(work_order, "id");
  entry.payload = {
      {"fromState", from}, {"toState", to}, {"deptId", work_order.value("deptId", json(nullptr))}};
  return WriteAudit(env.models, env.caller, entry, env.desk_events);
}

}  // namespace tavrimo::ops
