// Operations over the background work on files: a new virus scan, unpacking a container again,
// and the full-text search of one request's files.

#include <set>

#include "jobs/file_pipeline.h"
#include "ops/registrations.h"
#include "ops/routing/sibling_reads.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/op_registry.h"
#include "search/search_index.h"
#include "unpack/container_kind.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

/// How many containers `node` sits inside (0 for an upload). Stops at a loop or a long chain.
int ContainerDepth(OpEnv& env, const json& node) {
  int depth = 0;
  std::string parent = TextArg(node, "parentFileId");
  while (!parent.empty() && depth < 16) {
    auto up = env.models.Get(env.Model("FileNode"), env.caller.tenant_id, parent);
    if (!up.ok() || !up->has_value()) break;
    ++depth;
    parent = TextArg(**up, "parentFileId");
  }
  return depth;
}

bool HasBytes(const json& node) {
  return !TextArg(node, "contentHash").empty() && node["size"].is_number_integer() &&
         node["size"].get<std::int64_t>() > 0;
}

Result<json> RescanFile(OpEnv& env, const json& args) {
  auto node = LoadInTenant(env, "FileNode", TextArg(args, "fileNodeId"));
  if (!node) return node.error();
  if (!HasBytes(*node)) return Error::InvalidArgument("this file has no stored bytes to scan");
  if (TextArg(*node, "scanState") == "pending")
    return Error::InvalidArgument("a scan is already in progress");
  auto updated = env.models.Update(env.Model("FileNode"), env.caller.tenant_id,
                                   {{"id", (*node)["id"]}, {"scanState", "pending"}});
  if (!updated) return updated.error();
  if (auto s =
          jobs::QueueFileJob(env.models.db(), jobs::kScanJob, env.caller.tenant_id, (*node)["id"],
                             {{"depth", ContainerDepth(env, *node)}, {"rescan", true}});
      !s) {
    return s.error();
  }
  return json(true);
}

Result<json> ReextractContainer(OpEnv& env, const json& args) {
  auto node = LoadInTenant(env, "FileNode", TextArg(args, "fileNodeId"));
  if (!node) return node.error();
  const auto kind = unpack::ContainerKindOf(TextArg(*node, "name"), TextArg(*node, "contentType"));
  if (kind == unpack::ContainerKind::kNone)
    return Error::InvalidArgument("not a mailbox or archive");
  if (kind == unpack::ContainerKind::kUnsupported)
    return Error::InvalidArgument("this kind of file can't be unpacked");
  if (!HasBytes(*node)) return Error::InvalidArgument("this file has no stored bytes to unpack");
  const std::string scan = TextArg(*node, "scanState");
  if (scan == "infected") return Error::Forbidden("a virus was found — this file was not unpacked");
  if (scan == "error")
    return Error::InvalidArgument("the virus scan didn't finish — re-check it for viruses first");
  auto updated = env.models.Update(
      env.Model("FileNode"), env.caller.tenant_id,
      {{"id", (*node)["id"]}, {"containerState", "pending"}, {"containerError", nullptr}});
  if (!updated) return updated.error();
  // While the scan runs, the scan queues the unpacking itself when it finds the file clean.
  if (scan == "pending") return json(true);
  if (auto s =
          jobs::QueueFileJob(env.models.db(), jobs::kUnpackJob, env.caller.tenant_id, (*node)["id"],
                             {{"depth", ContainerDepth(env, *node)}, {"reextract", true}});
      !s) {
    return s.error();
  }
  return json(true);
}

std::size_t CodePoints(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

/// The search hits whose files the caller may read (a responder kept from sibling departments'
/// files sees none of theirs); a hit whose file is gone is dropped too.
Result<json> HitsTheCallerMayRead(OpEnv& env, json hits) {
  if (!hits.is_array()) return json::array();
  json nodes = json::array();
  for (const auto& hit : hits) {
    auto node = env.models.Get(env.Model("FileNode"), env.caller.tenant_id, TextArg(hit, "fileId"));
    if (!node) return node.error();
    if (*node) nodes.push_back(std::move(**node));
  }
  auto readable = WithoutSiblingFiles(env, std::move(nodes));
  if (!readable) return readable.error();
  std::set<std::string> kept;
  for (const auto& node : *readable) kept.insert(TextArg(node, "id"));
  json out = json::array();
  for (auto& hit : hits)
    if (kept.contains(TextArg(hit, "fileId"))) out.push_back(std::move(hit));
  return out;
}

Result<json> SearchRequestFiles(OpEnv& env, const json& args) {
  const auto refused = [](const char* reason) {
    return json(
        json{{"ok", false}, {"reason", reason}, {"hits", json::array()}, {"scanned", 0}}.dump());
  };
  const std::string term = Trimmed(TextArg(args, "term"));
  if (CodePoints(term) < 2 || term.size() > 500) return refused("bad-term");
  const std::string request_id = TextArg(args, "requestId");
  auto request = env.models.Get(env.Model("Request"), env.caller.tenant_id, request_id);
  if (!request) return request.error();
  if (!request->has_value()) return refused("no-request");
  const auto query = search::ToMatchQuery(term);
  if (!query) return refused("bad-term");
  auto found = search::SearchRequestText(env.models.db(), env.caller.tenant_id, request_id, *query);
  if (!found) return found.error();
  json answer = std::move(*found);
  // A hit names a file and quotes it: it passes the same read rule as listing the file.
  auto hits = HitsTheCallerMayRead(env, std::move(answer["hits"]));
  if (!hits) return hits.error();
  answer["hits"] = std::move(*hits);
  answer["ok"] = true;
  answer["reason"] = nullptr;
  return json(answer.dump());
}

}  // namespace

void RegisterFileJobOps(OpRegistry& registry) {
  registry.Add("rescanFile", RescanFile);
  registry.Add("reextractContainer", ReextractContainer);
  registry.Add("searchRequestFiles", SearchRequestFiles);
}

}  // namespace tavrimo::ops
