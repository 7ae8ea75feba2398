/*
 * Deletes the files of closed requests in two stages, so that a crash between them loses no work.
 * The first stage goes through the tenants and, in one transaction each, stamps the due files,
 * writes their audit events and queues their object keys. The second takes the queue across all
 * tenants, removing the bytes and then the queue row. Rows left by an interrupted pass are picked
 * up by the next one, which a background thread starts after each poll interval.
 */
#include "schedule/file_purge.h"

#include <date/date.h>

#include <iostream>
#include <map>
#include <set>

#include "clock/calendar_date.h"
#include "clock/time_zone.h"
#include "jobs/file_pipeline.h"
#include "store/audit_events.h"
#include "store/purge_log.h"

namespace tavrimo::schedule {
namespace {

using json = nlohmann::json;

// Only a stored boolean true counts; a missing field or another type reads as false.
bool PurgeFlag(const json& record, const char* field) {
  auto it = record.find(field);
  return it != record.end() && it->is_boolean() && it->get<bool>();
}

std::string PurgeText(const json& record, const char* field) {
  auto it = record.find(field);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Result<std::vector<json>> PurgeListAll(store::ModelStore& models, const std::string& tenant,
                                       const char* model) {
  std::vector<json> out;
  store::ListRequest request;
  request.model = models.schema().FindModel(model);
  request.limit = store::kMaxListLimit;
  for (;;) {
    auto page = models.List(tenant, request);
    if (!page) return page.error();
    for (auto& item : page->items) out.push_back(std::move(item));
    if (!page->next_token) break;
    request.next_token = page->next_token;
  }
  return out;
}

// The millisecond precision makes %T print three decimals, as in 2024-03-01T08:05:09.120Z.
std::string IsoInstant(std::chrono::system_clock::time_point t) {
  return date::format("%FT%TZ", date::floor<std::chrono::milliseconds>(t));
}

}  // namespace

// Any other text, including an empty one, gives 0, which RecordDue takes as no deletion at all
// rather than deletion on the closing day.
int DeleteAfterDays(const std::string& retention_days) {
  if (retention_days == "d30") return 30;
  if (retention_days == "d60") return 60;
  if (retention_days == "d90") return 90;
  return 0;
}

FilePurger::FilePurger(store::Store& store, objects::ObjectStore& objects, PurgeOptions options)
    : store_(store), objects_(objects), options_(std::move(options)) {}

FilePurger::~FilePurger() { Stop(); }

Result<int> FilePurger::RunDue() {
  auto tenants = store_.Read([](store::ModelStore& models) -> Result<std::vector<db::Row>> {
    return models.db().Query("SELECT \"id\" FROM \"m_Tenant\" ORDER BY seq");
  });
  if (!tenants) return tenants.error();
  int recorded = 0;
  for (const auto& row : *tenants) {
    auto n = RecordDue(std::get<std::string>(row[0]));
    if (!n) return n.error();
    recorded += *n;
  }
  // Stopping here leaves the queued rows in place, and a later pass removes their bytes.
  if (options_.before_removal && !options_.before_removal()) return recorded;
  if (auto s = RemovePendingBytes(); !s) return s.error();
  return recorded;
}

Result<int> FilePurger::RecordDue(const std::string& tenant_id) {
  const auto now = options_.now();
  // The floor gives whole UTC days since 1970-01-01; adding that date's own day number moves the
  // count onto the DayNumber scale, so it can be compared with the closing dates below.
  const clock::DayNumber today =
      clock::DayNumber(date::floor<date::days>(now).time_since_epoch().count()) +
      clock::CivilToDayNumber(1970, 1, 1);
  return store_.With([&](store::ModelStore& models) -> Result<int> {
    auto tenant = models.Get(*models.schema().FindModel("Tenant"), tenant_id, tenant_id);
    if (!tenant) return tenant.error();
    if (!tenant->has_value()) return 0;
    const json& t = **tenant;
    // A tenant with no custody mode set is treated as short, so its retention setting still
    // applies.
    const std::string mode =
        PurgeText(t, "custodyMode").empty() ? "short" : PurgeText(t, "custodyMode");
    const int days = DeleteAfterDays(PurgeText(t, "retentionDays"));
    if (mode != "short" || days == 0 || PurgeFlag(t, "legalHold")) return 0;

    auto requests = PurgeListAll(models, tenant_id, "Request");
    if (!requests) return requests.error();
    std::set<std::string> due;  // closed requests whose delete-after date has come
    std::map<std::string, std::string> purge_dates;
    for (const auto& request : *requests) {
      if (PurgeText(request, "status") != "closed" || PurgeFlag(request, "legalHold")) continue;
      const std::string closed_at = PurgeText(request, "closedAt");
      if (closed_at.empty()) continue;
      // Read in UTC to match today above; a closing time that cannot be read keeps the request out
      // of the purge.
      auto closed = clock::InstantToLocal(closed_at, "UTC");
      if (!closed) continue;
      // The purge date itself counts as due. A request closed on 2024-03-01 with d30 gets
      // 2024-03-31: it is skipped on the 30th and taken from the 31st on.
      const clock::DayNumber purge_on = closed->date + days;
      if (purge_on > today) continue;
      due.insert(PurgeText(request, "id"));
      purge_dates[PurgeText(request, "id")] = clock::FormatDate(purge_on);
    }
    // Saves listing all the tenant's files when no request is due.
    if (due.empty()) return 0;
    auto files = PurgeListAll(models, tenant_id, "FileNode");
    if (!files) return files.error();

    // The stamp, the audit event and the queue row of each file must be committed together. Later
    // passes skip stamped files, so a stamp without its queue row would leave the bytes in place
    // for good.
    auto tx = db::Transaction::Begin(models.db());
    if (!tx) return tx.error();
    const std::string stamp = IsoInstant(now);
    int count = 0;
    for (const auto& file : *files) {
      const std::string request_id = PurgeText(file, "requestId");
      if (due.count(request_id) == 0 || PurgeFlag(file, "legalHold")) continue;
      // Keeps a file from being stamped, audited and queued again on every pass after its date.
      if (file.contains("purgedAt") && !file["purgedAt"].is_null()) continue;
      const std::string id = PurgeText(file, "id");
      auto updated = models.Update(*models.schema().FindModel("FileNode"), tenant_id,
                                   {{"id", id}, {"purgedAt", stamp}});
      if (!updated) return updated.error();
      store::AuditEvent event;
      event.type = "file.purged";
      event.actor = "system";
      event.request_id = request_id;
      event.file_node_id = id;
      event.payload = {{"name", PurgeText(file, "name")},
                       {"size", file.value("size", json(nullptr))},
                       {"purgeAt", purge_dates[request_id]}};
      if (auto s = store::WriteAuditEvent(models, tenant_id, event, nullptr); !s) return s.error();
      // The key is worked out now and stored with the row, so the removal stage does not need the
      // file record.
      if (auto s = store::AddPendingPurge(models.db(), {tenant_id, id, jobs::FileObjectKey(file)});
          !s) {
        return s.error();
      }
      ++count;
    }
    if (auto s = tx->Commit(); !s) return s.error();
    return count;
  });
}

// Bytes go first and the row second: in the other order, a crash in between would leave bytes that
// nothing points to. The object store is called outside the store callbacks, and each row is
// dropped in a callback of its own, so finished removals stay finished if a later one fails.
Status FilePurger::RemovePendingBytes() {
  auto pending =
      store_.Read([](store::ModelStore& models) { return store::ListPendingPurges(models.db()); });
  if (!pending) return pending.error();
  for (const auto& purge : *pending) {
    // Removing bytes that are already gone is fine: a crash after the removal and before the
    // row was dropped leaves exactly that.
    if (auto s = objects_.Delete(purge.tenant_id, purge.object_key);
        !s && s.error().code != ErrorCode::kNotFound) {
      return s.error();
    }
    auto removed = store_.With([&](store::ModelStore& models) -> Result<bool> {
      if (auto s = store::RemovePendingPurge(models.db(), purge.tenant_id, purge.file_id); !s)
        return s.error();
      return true;
    });
    if (!removed) return removed.error();
  }
  return Status::Ok();
}

// Runs a pass at once, then one per poll interval until Stop. It must not be called while the
// thread is running.
void FilePurger::Start() {
  thread_ = std::thread([this] {
    for (;;) {
      if (auto n = RunDue(); !n) std::cerr << "[purge] " << n.error().message << "\n";
      std::unique_lock<std::mutex> lock(mutex_);
      if (wake_.wait_for(lock, options_.poll, [this] { return stopping_; })) return;
    }
  });
}

void FilePurger::Stop() {
  {
    // Setting the flag under the mutex keeps the wake-up from falling between the loop's check of
    // the flag and its wait, which would delay the stop by a whole poll interval.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

}  // namespace tavrimo::schedule
