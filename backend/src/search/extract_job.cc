#include "search/extract_job.h"

#include "sandbox/child_process.h"
#include "search/search_index.h"

namespace tavrimo::search {
namespace {

using json = nlohmann::json;

std::string Text(const json& node, const char* field) {
  auto it = node.find(field);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

class ExtractJob : public jobs::JobHandler {
 public:
  ExtractJob(jobs::FileJobServices& services, ExtractLimits limits)
      : services_(services), limits_(limits) {}

  Status Run(jobs::JobContext& context) override {
    const auto& job = context.job();
    auto loaded = services_.store.Read([&](store::ModelStore& models) {
      return models.Get(*models.schema().FindModel("FileNode"), job.tenant_id, job.subject_id);
    });
    if (!loaded) return loaded.error();
    if (!loaded->has_value()) return Status::Ok();
    const json node = std::move(**loaded);
    const std::string scan = Text(node, "scanState");
    if (scan != "clean" && scan != "skipped")
      return Status::Ok();  // quarantined or not yet scanned
    const auto path = services_.objects.BytesPath(job.tenant_id, jobs::FileObjectKey(node));
    // A hostile document can make the readers loop or take all memory: they run in a child
    // process, and one stopped at its bounds fails this job for good with the reason.
    sandbox::ChildLimits child;
    child.wall_time = limits_.max_time;
    child.cpu_time = limits_.max_time;
    child.memory_bytes = limits_.max_memory_bytes;
    child.max_reply_bytes = 4 * limits_.max_text_bytes + 1024;
    auto ran = sandbox::RunInChild(
        [&] { return ExtractText(path, Text(node, "name"), Text(node, "contentType"), limits_); },
        child, "reading the file's text");
    if (!ran) return ran.error();
    auto& text = *ran;
    if (!text && text.error().code != ErrorCode::kInvalidArgument) return text.error();
    const std::string body = text ? *text : std::string();
    return services_.store.With([&](store::ModelStore& models) -> Status {
      auto tx = db::Transaction::Begin(models.db());
      if (!tx) return tx.error();
      if (auto s = IndexFileText(models.db(), job.tenant_id, Text(node, "requestId"),
                                 job.subject_id, Text(node, "name"), body);
          !s) {
        return s;
      }
      return tx->Commit();
    });
  }

  Status GiveUp(store::ModelStore&, const jobs::Job&, const std::string&) override {
    return Status::Ok();  // the file stays unsearchable; nothing on it depends on its text
  }

 private:
  jobs::FileJobServices& services_;
  ExtractLimits limits_;
};

}  // namespace

std::shared_ptr<jobs::JobHandler> MakeExtractJob(jobs::FileJobServices& services,
                                                 ExtractLimits limits) {
  return std::make_shared<ExtractJob>(services, limits);
}

}  // namespace tavrimo::search
