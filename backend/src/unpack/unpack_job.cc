/*
 * Unpacks one stored container file into child files, each with its bytes stored and a virus scan
 * queued. Run checks the parent's scan state, format and nesting depth, then reads the container
 * twice: once to count, once to store. The second pass sends each item through StoreChild, whose
 * id from ChildId lets a later run recognise children that already exist. Progress and refusals
 * show in the parent's containerState, which Finish sets to exploded once the whole container has
 * been read.
 */
#include "unpack/unpack_job.h"

#include <filesystem>
#include <vector>

#include "core/encoding.h"
#include "core/sha256.h"
#include "unpack/archive_reader.h"
#include "unpack/mail_reader.h"
#include "unpack/pst_reader.h"

namespace tavrimo::unpack {
namespace {

using json = nlohmann::json;

// The result is dereferenced without a check, so the schema has to define FileNode.
const graphql::ModelInfo& FileModel(store::ModelStore& models) {
  return *models.schema().FindModel("FileNode");
}

// A missing, null or non-string field reads as an empty string instead of throwing, so a record
// without a scanState is marked failed by Run.
std::string Text(const json& node, const char* field) {
  auto it = node.find(field);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

class UnpackJob : public jobs::JobHandler {
 public:
  explicit UnpackJob(jobs::FileJobServices& services) : services_(services) {}

  // Ok means the job has nothing left to do, not that the container opened: refusals are written
  // to containerState and then count as done. Errors are left to whoever runs the job.
  Status Run(jobs::JobContext& context) override {
    const auto& job = context.job();
    auto loaded = services_.store.Read([&](store::ModelStore& models) {
      return models.Get(FileModel(models), job.tenant_id, job.subject_id);
    });
    if (!loaded) return loaded.error();
    // Without a record there is nothing to unpack and nowhere to write a state, so the job just
    // ends.
    if (!loaded->has_value()) return Status::Ok();
    const json container = std::move(**loaded);
    const std::string scan = Text(container, "scanState");
    if (scan == "pending") return Status::Ok();  // the scan queues the unpacking when it is done
    if (scan == "infected") return SetState(job, {{"containerState", "blocked-infected"}});
    // Only clean and skipped may go on, so a scan state this code doesn't know is refused rather
    // than unpacked.
    if (scan != "clean" && scan != "skipped") {
      return SetState(job, {{"containerState", "failed"},
                            {"containerError",
                             "the virus scan didn't finish — re-check it for viruses first"}});
    }
    const auto kind = ContainerKindOf(Text(container, "name"), Text(container, "contentType"));
    if (kind == ContainerKind::kNone) return SetState(job, {{"containerState", "not-a-container"}});
    if (kind == ContainerKind::kUnsupported)
      return SetState(job, {{"containerState", "unsupported-format"}});
    // A payload without a depth counts as a top-level container. The test below is strict: with
    // max_depth 3, depths 0 to 3 are unpacked and 4 is refused.
    const int depth = job.payload.value("depth", 0);
    if (depth > services_.limits.max_depth) {
      return SetState(job, {{"containerState", "failed"},
                            {"containerError", "nested more than " +
                                                   std::to_string(services_.limits.max_depth) +
                                                   " containers deep"}});
    }
    const auto path = services_.objects.BytesPath(job.tenant_id, jobs::FileObjectKey(container));
    std::error_code ec;
    // The error_code overload reports a missing file as an error instead of throwing. The size
    // also goes to the LimitMeter of both passes.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Error::NotFound("the stored container is missing");
    // Written before the long read, and it clears the reason left by an earlier failed attempt.
    if (auto s = SetState(job, {{"containerState", "exploding"}, {"containerError", nullptr}}); !s)
      return s;
    // Each call builds its own LimitMeter, so nothing metered while counting carries over into the
    // storing pass.
    const auto read_all = [&](const ItemSink& sink) {
      LimitMeter meter(services_.limits, size);
      return kind == ContainerKind::kArchive ? ReadArchive(path, meter, sink)
             : kind == ContainerKind::kPst
                 ? ReadPst(path, meter, sink)
                 : ReadMail(path, kind == ContainerKind::kMbox, meter, sink);
    };
    // InvalidArgument means the container itself is at fault, so the reader's message becomes the
    // visible reason and the job ends. Other errors go back unchanged and leave the state at
    // exploding.
    const auto fail = [&](const Status& read) -> Status {
      if (read.error().code != ErrorCode::kInvalidArgument) return read;  // retried
      return SetState(job,
                      {{"containerState", "failed"}, {"containerError", read.error().message}});
    };

    // Count first: a container past a limit is refused before any child exists.
    int counted = 0;
    // Items are dropped here, and the number only paces the heartbeat, one every 64 items. A lost
    // claim comes back as Conflict, which fail passes on without marking the container failed.
    Status count = read_all([&](UnpackedItem&&) -> Status {
      if (++counted % 64 == 0 && !context.Heartbeat())
        return Error::Conflict("the claim on this job was lost");
      return Status::Ok();
    });
    if (!count) return fail(count);

    int items = 0;
    std::vector<std::string> created;
    // Children that already exist count too, so a re-run that creates nothing still gives Finish
    // the full number. The heartbeat comes every 16 items here, since each one costs a hash, an
    // object write and a transaction.
    const ItemSink sink = [&](UnpackedItem&& item) -> Status {
      if (auto s = StoreChild(job, container, depth, std::move(item), created); !s) return s;
      ++items;
      if (services_.after_item) services_.after_item(items);
      if (items % 16 == 0 && !context.Heartbeat())
        return Error::Conflict("the claim on this job was lost");
      return Status::Ok();
    };
    if (Status read = read_all(sink); !read) {
      // A failed container keeps no children: those made by this run go again.
      if (read.error().code == ErrorCode::kInvalidArgument) RemoveChildren(job, created);
      return fail(read);
    }
    return Finish(job, container, items);
  }

  // Works on the models it is handed instead of calling SetState, which opens store access of its
  // own.
  Status GiveUp(store::ModelStore& models, const jobs::Job& job,
                const std::string& message) override {
    auto node = models.Get(FileModel(models), job.tenant_id, job.subject_id);
    if (!node) return node.error();
    if (!node->has_value()) return Status::Ok();
    auto updated = models.Update(
        FileModel(models), job.tenant_id,
        {{"id", job.subject_id}, {"containerState", "failed"}, {"containerError", message}});
    if (!updated) return updated.error();
    return Status::Ok();
  }

 private:
  // Takes changes by value because the id is added to it. A record that has disappeared meanwhile
  // is not an error, so the refusals in Run still end the job.
  Status SetState(const jobs::Job& job, json changes) {
    return services_.store.With([&](store::ModelStore& models) -> Status {
      auto node = models.Get(FileModel(models), job.tenant_id, job.subject_id);
      if (!node) return node.error();
      if (!node->has_value()) return Status::Ok();
      changes["id"] = job.subject_id;
      auto updated = models.Update(FileModel(models), job.tenant_id, changes);
      if (!updated) return updated.error();
      return Status::Ok();
    });
  }

  /// Stores the item's bytes (replacing identical bytes on a re-run) and, unless a child for
  /// this position exists, creates it with its scan queued, in one transaction.
  Status StoreChild(const jobs::Job& job, const json& container, int depth, UnpackedItem&& item,
                    std::vector<std::string>& created) {
    const std::string id = ChildId(job.subject_id, item.locator);
    // The keys read from container must be present, even if null, because operator[] on a const
    // json can't add a missing one. Size and hash are taken now, before the bytes are cleared
    // below.
    json child = {{"id", id},
                  {"requestId", container["requestId"]},
                  {"workOrderId", container["workOrderId"]},
                  {"name", item.name},
                  {"contentType", item.content_type},
                  {"size", static_cast<std::int64_t>(item.bytes.size())},
                  {"contentHash", Sha256Hex(item.bytes)},
                  {"uploadedBy", container["uploadedBy"]},
                  {"channel", "container"},
                  {"state", "internal_pending_review"},
                  {"parentFileId", job.subject_id},
                  {"threadMetaJson", item.thread_meta.dump()}};
    if (!item.item_kind.empty()) child["containerItemKind"] = item.item_kind;
    // The bytes go in before the record, so a failure in between can leave an object without a
    // record but not a new record without its bytes.
    auto stored = services_.objects.Put(job.tenant_id, jobs::FileObjectKey(child), item.bytes,
                                        item.content_type);
    if (!stored) return stored.error();
    item.bytes.clear();
    return services_.store.With([&](store::ModelStore& models) -> Status {
      auto tx = db::Transaction::Begin(models.db());
      if (!tx) return tx.error();
      auto existing = models.Get(FileModel(models), job.tenant_id, id);
      if (!existing) return existing.error();
      // An existing child stays as it is and isn't added to created, so RemoveChildren can't
      // delete it if this run fails later.
      if (existing->has_value()) return Status::Ok();
      json extra;
      // Whatever this call leaves in extra has to be merged before Create, or the record would be
      // stored without it. The child gets depth + 1, so nesting adds up towards max_depth.
      if (auto s = jobs::QueueScanOfNewBytes(models.db(), job.tenant_id, child, extra, depth + 1);
          !s)
        return s;
      child.update(extra);
      auto made = models.Create(FileModel(models), job.tenant_id, child);
      if (!made) return made.error();
      if (auto s = tx->Commit(); !s) return s;
      // Added only after the commit, so the list names just the children this run really made.
      created.push_back(id);
      return Status::Ok();
    });
  }

  /// Removes the children this run made (their bytes and records; their queued jobs then find
  /// no subject and end).
  void RemoveChildren(const jobs::Job& job, const std::vector<std::string>& ids) {
    // A failure on one child doesn't stop the others, and Run goes on to record the read error
    // that led here.
    for (const auto& id : ids) {
      (void)services_.store.With([&](store::ModelStore& models) -> Status {
        // The object key is computed from the record, so the record is read first and deleted
        // last.
        auto node = models.Get(FileModel(models), job.tenant_id, id);
        if (!node || !node->has_value()) return Status::Ok();
        (void)services_.objects.Delete(job.tenant_id, jobs::FileObjectKey(**node));
        auto removed = models.Delete(FileModel(models), job.tenant_id, id);
        if (!removed) return removed.error();
        return Status::Ok();
      });
    }
  }

  // The new state and the event for a requested re-extraction share one transaction, so neither is
  // committed without the other.
  Status Finish(const jobs::Job& job, const json& container, int items) {
    return services_.store.With([&](store::ModelStore& models) -> Status {
      auto tx = db::Transaction::Begin(models.db());
      if (!tx) return tx.error();
      auto node = models.Get(FileModel(models), job.tenant_id, job.subject_id);
      if (!node) return node.error();
      if (!node->has_value()) return Status::Ok();
      auto updated = models.Update(FileModel(models), job.tenant_id,
                                   {{"id", job.subject_id},
                                    {"containerState", "exploded"},
                                    {"containerError", nullptr},
                                    {"containerChildCount", items}});
      if (!updated) return updated.error();
      if (job.payload.value("reextract", false)) {
        const std::string order = Text(container, "workOrderId");
        if (auto s = jobs::WriteSystemEvent(models, job.tenant_id,
                                            {"file.reextracted",
                                             Text(container, "requestId"),
                                             order,
                                             job.subject_id,
                                             "",
                                             {{"childCount", items}},
                                             ""},
                                            nullptr);
            !s) {
          return s;
        }
      }
      return tx->Commit();
    });
  }

  // Held by reference, so the services must outlive the handler.
  jobs::FileJobServices& services_;
};

}  // namespace

// Cuts the first 32 hex digits of the hash into groups of 8, 4, 4, 4 and 12; no UUID version or
// variant bits are set. A change to the input or the cut would give existing children new ids, and
// a re-run would create them all again.
std::string ChildId(const std::string& parent_id, const std::string& locator) {
  // The newline keeps pairs apart: parent "ab" with locator "c" hashes differently from "a" with
  // "bc".
  const std::string hex = Sha256Hex(parent_id + "\n" + locator).substr(0, 32);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20, 12);
}

std::shared_ptr<jobs::JobHandler> MakeUnpackJob(jobs::FileJobServices& services) {
  return std::make_shared<UnpackJob>(services);
}

}  // namespace tavrimo::unpack
