/*
 * Turns an audit entry into a store event, taking the actor text and tenant from the caller rather
 * than from the entry, and passes the desk event list on only when the entry is meant for the
 * desks.
 */
#include "ops/shared/audit.h"

#include "store/audit_events.h"

namespace tavrimo::ops {

using json = nlohmann::json;

Status WriteAudit(store::ModelStore& models, const CallContext& caller, const AuditEntry& entry,
                  std::vector<json>& desk_events) {
  store::AuditEvent event;
  event.type = entry.type;
  event.actor = caller.Actor();
  event.request_id = entry.request_id;
  event.work_order_id = entry.work_order_id;
  event.file_node_id = entry.file_node_id;
  event.appeal_id = entry.appeal_id;
  event.payload = entry.payload;
  event.event_id = entry.event_id;
  return store::WriteAuditEvent(models, caller.tenant_id, event,
                                entry.desk ? &desk_events : nullptr);
}

}  // namespace tavrimo::ops
