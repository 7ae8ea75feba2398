/*
 * Records one audit entry as an Event and, when the caller passes a list, a matching DeskEvent.
 * The desk row is built from the same JSON, so both share time, actor and links. Nothing is
 * published here: the list only collects rows for the caller.
 */
#include "store/audit_events.h"

#include "store/ids.h"

namespace tavrimo::store {

using json = nlohmann::json;

Status WriteAuditEvent(ModelStore& models, const std::string& tenant_id, const AuditEvent& entry,
                       std::vector<json>* desk_events) {
  // Both models are checked before any write, even if no desk row is wanted.
  const auto* event_model = models.schema().FindModel("Event");
  const auto* desk_model = models.schema().FindModel("DeskEvent");
  if (event_model == nullptr || desk_model == nullptr)
    return Error::Internal("audit models missing");
  json event = {{"tenantId", tenant_id},
                {"type", entry.type},
                {"occurredAt", NowIso()},
                {"actor", entry.actor},
                {"payloadJson", entry.payload.dump()}};
  // An empty id leaves the field out instead of storing an empty string.
  auto link = [&](const char* field, const std::string& value) {
    if (!value.empty()) event[field] = value;
  };
  if (!entry.event_id.empty()) event["id"] = entry.event_id;
  link("requestId", entry.request_id);
  link("workOrderId", entry.work_order_id);
  link("fileNodeId", entry.file_node_id);
  link("appealId", entry.appeal_id);
  auto written = models.Create(*event_model, tenant_id, event);
  if (!written) return written.error();
  if (desk_events == nullptr) return Status::Ok();
  json desk = event;
  // The desk row must not reuse an id the caller chose for the Event.
  desk.erase("id");
  if (!entry.deep_link.empty()) {
    desk["deepLink"] = entry.deep_link;
  } else if (!entry.request_id.empty()) {
    desk["deepLink"] = "/requests/" + entry.request_id;
  }
  auto created = models.Create(*desk_model, tenant_id, desk);
  if (!created) return created.error();
  desk_events->push_back(std::move(created).value());
  return Status::Ok();
}

}  // namespace tavrimo::store
