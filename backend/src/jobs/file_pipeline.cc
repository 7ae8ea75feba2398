/*
 * Turns a change to a file node into durable background work and system audit events.
 * QueueScanOfNewBytes fills in state fields that the caller still has to write to the node, then
 * hands the scan to QueueFileJob, which enqueues it on the same database handle, so both commit
 * together inside the caller's transaction.
 */
#include "jobs/file_pipeline.h"

#include "objects/object_key.h"
#include "store/audit_events.h"
#include "store/ids.h"

namespace tavrimo::jobs {

using json = nlohmann::json;

std::string FileObjectKey(const json& node) {
  return objects::FileObjectKey(node.value("requestId", std::string()),
                                node.value("id", std::string()));
}

Status QueueFileJob(db::Database& db, const char* kind, const std::string& tenant_id,
                    const std::string& file_id, json payload) {
  JobSpec spec;
  spec.kind = kind;
  spec.tenant_id = tenant_id;
  spec.subject_id = file_id;
  spec.payload = std::move(payload);
  return Enqueue(db, spec, SystemMsClock()());
}

Status QueueScanOfNewBytes(db::Database& db, const std::string& tenant_id, const json& node,
                           json& changes, int depth) {
  changes["scanState"] = "pending";
  // A missing contentType and a null one both end as an empty string, leaving ContainerKindOf only
  // the name to go by.
  const json type = node.value("contentType", json(nullptr));
  const auto kind = unpack::ContainerKindOf(node.value("name", std::string()),
                                            type.is_string() ? type.get<std::string>() : "");
  if (kind == unpack::ContainerKind::kUnsupported) {
    changes["containerState"] = "unsupported-format";
  } else if (kind != unpack::ContainerKind::kNone) {
    changes["containerState"] = "pending";
  }
  // Containers are queued for a scan like other files; their unpack job is not queued here.
  return QueueFileJob(db, kScanJob, tenant_id, node.value("id", std::string()), {{"depth", depth}});
}

Status WriteSystemEvent(store::ModelStore& models, const std::string& tenant_id,
                        const SystemEvent& entry, std::vector<json>* desk_events) {
  store::AuditEvent event;
  event.type = entry.type;
  event.actor = "system";
  event.request_id = entry.request_id;
  event.work_order_id = entry.work_order_id;
  event.file_node_id = entry.file_node_id;
  event.appeal_id = entry.appeal_id;
  event.payload = entry.payload;
  event.deep_link = entry.deep_link;
  return store::WriteAuditEvent(models, tenant_id, event, desk_events);
}

}  // namespace tavrimo::jobs
