#pragma once
// What happens to a stored file in the background: a virus scan first; then, for a clean (or
// not scanned) file, either unpacking (mailboxes and archives, whose items go through the same
// road) or text extraction for the request's search index. Every step is a job of the durable
// queue, written in the transaction of the change that asks for it.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/result.h"
#include "jobs/job_runner.h"
#include "objects/object_store.h"
#include "ports/services.h"
#include "scan/virus_scanner.h"
#include "store/store.h"
#include "unpack/container_kind.h"

namespace tavrimo::jobs {

inline constexpr const char* kScanJob = "scan";
inline constexpr const char* kUnpackJob = "unpack";
inline constexpr const char* kExtractJob = "extract-text";

/// What the file jobs use besides the store.
struct FileJobServices {
  store::Store& store;
  objects::ObjectStore& objects;
  const scan::VirusScanner& scanner;
  ops::DeskEventSink& desk_events;
  unpack::UnpackLimits limits;
  MsClock clock = SystemMsClock();
  /// Called after each unpacked item is committed, with the number committed so far in this
  /// run (a fault-injection point for crash tests; empty in the server).
  std::function<void(int)> after_item;
};

/// Registers the scan, unpack and text-extraction handlers. `services` must outlive `runner`.
void RegisterFileJobs(JobRunner& runner, FileJobServices& services);

/// The object key of a FileNode's bytes (as getFileUploadUrl issues it).
std::string FileObjectKey(const nlohmann::json& node);

/// Inside the transaction that recorded new bytes on `node`: marks its scan `pending` (and a
/// container's unpacking `pending`) and queues the scan. `changes` receives the fields to write.
Status QueueScanOfNewBytes(db::Database& db, const std::string& tenant_id,
                           const nlohmann::json& node, nlohmann::json& changes, int depth = 0);

/// Queues a job for a FileNode (inside the caller's transaction).
Status QueueFileJob(db::Database& db, const char* kind, const std::string& tenant_id,
                    const std::string& file_id, nlohmann::json payload = nlohmann::json::object());

/// Writes an audit Event by the system (no person), and a DeskEvent when `desk_events` is
/// given (appended for publication after commit).
struct SystemEvent {
  std::string type;
  std::string request_id, work_order_id, file_node_id, appeal_id;
  nlohmann::json payload = nlohmann::json::object();
  std::string deep_link;  // desk events only; default /requests/<id>
};
Status WriteSystemEvent(store::ModelStore& models, const std::string& tenant_id,
                        const SystemEvent& event, std::vector<nlohmann::json>* desk_events);

}  // namespace tavrimo::jobs
