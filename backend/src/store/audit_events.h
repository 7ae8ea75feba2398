#pragma once
// The one writer of the audit trail: an `Event` row, and for the desks a `DeskEvent` row that is
// published once the transaction has committed. Operations (ops/shared/audit.h) and background
// work (jobs/file_pipeline.h) both write through it, each naming its actor.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/result.h"
#include "store/model_store.h"

namespace tavrimo::store {

struct AuditEvent {
  std::string type;   // e.g. "request.status-moved"
  std::string actor;  // "user:<name>", "api-key:public" or "system"
  std::string request_id;
  std::string work_order_id;
  std::string file_node_id;
  std::string appeal_id;
  nlohmann::json payload = nlohmann::json::object();
  std::string event_id = "";   // set when the caller must name the event later; else a new id
  std::string deep_link = "";  // desk events only; default /requests/<request id>
};

/// Writes the Event in `tenant_id`; when `desk_events` is given, also the DeskEvent, appended
/// to `desk_events` for publication after commit.
Status WriteAuditEvent(ModelStore& models, const std::string& tenant_id, const AuditEvent& entry,
                       std::vector<nlohmann::json>* desk_events);

}  // namespace tavrimo::store
