/*
 * Runs the virus scan job for one FileNode and records its result. Run looks the node up, scans
 * the bytes outside any store callback, and hands the verdict to Record, which loads the node
 * again and writes the state, the follow-up job and the event under one transaction. A scan that
 * errors is returned as a failed run without touching the node; GiveUp is the separate path that
 * writes the error state.
 */
#include "scan/scan_job.h"

#include <filesystem>

namespace tavrimo::scan {
namespace {

using json = nlohmann::json;

// Two levels of failure: an error means the lookup itself failed, an empty optional means the node
// no longer exists. The schema must define FileNode, since the pointer is dereferenced unchecked.
Result<std::optional<json>> LoadNode(store::ModelStore& models, const jobs::Job& job) {
  return models.Get(*models.schema().FindModel("FileNode"), job.tenant_id, job.subject_id);
}

class ScanJob : public jobs::JobHandler {
 public:
  explicit ScanJob(jobs::FileJobServices& services) : services_(services) {}

  Status Run(jobs::JobContext& context) override {
    const auto& job = context.job();
    auto node =
        services_.store.Read([&](store::ModelStore& models) { return LoadNode(models, job); });
    if (!node) return node.error();
    if (!node->has_value()) return Status::Ok();  // removed meanwhile: nothing to scan
    const auto path = services_.objects.BytesPath(job.tenant_id, jobs::FileObjectKey(**node));
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined is reported as
    // missing too.
    if (!std::filesystem::exists(path, ec)) return Error::NotFound("the stored file is missing");
    const ScanOutcome outcome = services_.scanner.ScanFile(path);
    // Returned and not recorded, so scanState keeps its earlier value until a later run succeeds
    // or GiveUp is called.
    if (outcome.verdict == Verdict::kError)
      return Error::IO("virus scan did not finish: " + outcome.detail);
    return Record(job, outcome);
  }

  // Writes through the `models` it is given and opens no transaction of its own.
  Status GiveUp(store::ModelStore& models, const jobs::Job& job,
                const std::string& message) override {
    auto node = LoadNode(models, job);
    if (!node) return node.error();
    if (!node->has_value()) return Status::Ok();
    json changes = {{"id", job.subject_id}, {"scanState", "error"}};
    // Only a container still waiting to be unpacked is marked failed; one with another state keeps
    // it.
    if ((**node)["containerState"] == "pending") {
      changes["containerState"] = "failed";
      changes["containerError"] = "the virus scan didn't finish, so it was not unpacked";
    }
    auto updated = models.Update(*models.schema().FindModel("FileNode"), job.tenant_id, changes);
    if (!updated) return updated.error();
    return jobs::WriteSystemEvent(models, job.tenant_id,
                                  {"file.scanned",
                                   (**node)["requestId"],
                                   "",
                                   job.subject_id,
                                   "",
                                   {{"scanState", "error"}, {"reason", message}},
                                   ""},
                                  nullptr);
  }

 private:
  Status Record(const jobs::Job& job, const ScanOutcome& outcome) {
    // Everything here takes effect through the Commit at the end; each early return leaves without
    // it, so a state is not stored without its event and queued job.
    return services_.store.With([&](store::ModelStore& models) -> Status {
      auto tx = db::Transaction::Begin(models.db());
      if (!tx) return tx.error();
      // Loaded again because the node may have changed or been removed while the scan ran.
      auto node = LoadNode(models, job);
      if (!node) return node.error();
      if (!node->has_value()) return Status::Ok();
      // operator[] on a const json needs the key to exist, so the node must carry contentType,
      // containerState, requestId and workOrderId, with null where unset.
      const json& n = **node;
      const std::string state = ScanStateOf(outcome.verdict);
      json changes = {{"id", job.subject_id}, {"scanState", state}};
      const auto kind = unpack::ContainerKindOf(
          n.value("name", std::string()),
          n["contentType"].is_string() ? n["contentType"].get<std::string>() : "");
      // Run has already returned on kError, so an unreadable verdict here means infected.
      const bool readable =
          outcome.verdict == Verdict::kClean || outcome.verdict == Verdict::kSkipped;
      const json container_state = n["containerState"];
      if (kind == unpack::ContainerKind::kArchive || kind == unpack::ContainerKind::kMessage ||
          kind == unpack::ContainerKind::kMbox || kind == unpack::ContainerKind::kPst) {
        // Only a container still waiting (or blocked by an earlier verdict) is unpacked here;
        // one already unpacked is unpacked again only on request.
        const bool waiting = container_state.is_null() || container_state == "pending" ||
                             container_state == "blocked-infected";
        // Applies whatever the earlier state was, even to a container that was already unpacked.
        // If a rescan then finds it clean, blocked-infected counts as waiting and it is queued.
        if (!readable) {
          changes["containerState"] = "blocked-infected";
        } else if (waiting) {
          changes["containerState"] = "pending";
          // The nesting depth is passed on unchanged, so a job at depth 2 queues its unpacking at
          // depth 2; without one it starts at 0.
          if (auto s =
                  jobs::QueueFileJob(models.db(), jobs::kUnpackJob, job.tenant_id, job.subject_id,
                                     {{"depth", job.payload.value("depth", 0)}});
              !s) {
            return s;
          }
        }
      } else if (readable && kind == unpack::ContainerKind::kNone) {
        // Plain files go to text extraction. An infected one gets no follow-up job.
        if (auto s =
                jobs::QueueFileJob(models.db(), jobs::kExtractJob, job.tenant_id, job.subject_id);
            !s)
          return s;
      }
      auto updated = models.Update(*models.schema().FindModel("FileNode"), job.tenant_id, changes);
      if (!updated) return updated.error();
      json payload = {{"scanState", state}};
      if (outcome.verdict == Verdict::kInfected) payload["signature"] = outcome.detail;
      // The rescan flag changes the event's name and nothing else.
      const std::string type =
          job.payload.value("rescan", false) ? "file.rescanned" : "file.scanned";
      if (auto s = jobs::WriteSystemEvent(
              models, job.tenant_id,
              {type, n["requestId"],
               n["workOrderId"].is_string() ? n["workOrderId"].get<std::string>() : "",
               job.subject_id, "", payload, ""},
              nullptr);
          !s) {
        return s;
      }
      return tx->Commit();
    });
  }

  // Held by reference, so the services must outlive the handler.
  jobs::FileJobServices& services_;
};

}  // namespace

std::shared_ptr<jobs::JobHandler> MakeScanJob(jobs::FileJobServices& services) {
  return std::make_shared<ScanJob>(services);
}

}  // namespace tavrimo::scan
