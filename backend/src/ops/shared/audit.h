#pragma once
// The audit trail: every change the backend makes writes an `Event` in the same transaction,
// and (for the desks) a `DeskEvent` that is published once the transaction has committed.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/result.h"
#include "ops/shared/call_context.h"
#include "store/model_store.h"

namespace tavrimo::ops {

struct AuditEntry {
  std::string type;  // event type, e.g. "request.status-moved"
  std::string request_id;
  std::string work_order_id;
  std::string file_node_id;
  std::string appeal_id;
  nlohmann::json payload = nlohmann::json::object();
  bool desk = true;           // also notify the desks
  std::string event_id = "";  // set when the caller must name the event later; else a new id
};

/// Writes the Event (and DeskEvent when `entry.desk`) for `caller`'s tenant. New desk events
/// are appended to `desk_events` for publication after commit.
Status WriteAudit(store::ModelStore& models, const CallContext& caller, const AuditEntry& entry,
                  std::vector<nlohmann::json>& desk_events);

}  // namespace tavrimo::ops
