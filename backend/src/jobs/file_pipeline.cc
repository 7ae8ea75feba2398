#include "jobs/file_pipeline.h"

#include "store/ids.h"

namespace tavrimo::jobs {

using json = nlohmann::json;

std::string FileObjectKey(const json& node) {
  return "requests/" + node.value("requestId", std::string()) + "/files/" +
         node.value("id", std::string());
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
  const json type = node.value("contentType", json(nullptr));
  const auto kind = unpack::ContainerKindOf(node.value("name", std::string()),
                                            type.is_string() ? type.get<std::string>() : "");
  if (kind == unpack::ContainerKind::kUnsupported) {
    changes["containerState"] = "unsupported-format";
  } else if (kind != unpack::ContainerKind::kNone) {
    changes["containerState"] = "pending";
  }
  return QueueFileJob(db, kScanJob, tenant_id, node.value("id", std::string()), {{"depth", depth}});
}

Status WriteSystemEvent(store::ModelStore& models, const std::string& tenant_id,
                        const SystemEvent& entry, std::vector<json>* desk_events) {
  const auto* event_model = models.schema().FindModel("Event");
  const auto* desk_model = models.schema().FindModel("DeskEvent");
  if (event_model == nullptr || desk_model == nullptr)
    return Error::Internal("audit models missing");
  json event = {{"tenantId", tenant_id},
                {"type", entry.type},
                {"occurredAt", store::NowIso()},
                {"actor", "system"},
                {"payloadJson", entry.payload.dump()}};
  auto link = [&](const char* field, const std::string& value) {
    if (!value.empty()) event[field] = value;
  };
  link("requestId", entry.request_id);
  link("workOrderId", entry.work_order_id);
  link("fileNodeId", entry.file_node_id);
  link("appealId", entry.appeal_id);
  auto written = models.Create(*event_model, tenant_id, event);
  if (!written) return written.error();
  if (desk_events == nullptr) return Status::Ok();
  json desk = event;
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

}  // namespace tavrimo::jobs
