/*
 * Signs a short-lived GET address for one file's stored bytes. The node is loaded within the
 * caller's tenant, then refused if it is discarded, has no content hash or fails the quarantine
 * check. Only after those checks are its object key and content type put into the request that
 * env.uploads signs.
 */
#include "ops/file_read_url.h"

#include "jobs/file_pipeline.h"
#include "ops/op_helpers.h"
#include "scan/quarantine.h"

namespace tavrimo::ops {

using json = nlohmann::json;

namespace {

// A missing key and a non-text value both read as empty text, so a null contentHash counts as no
// bytes.
std::string TextField(const json& node, const char* key) {
  const auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Result<std::string> IssueFileReadUrl(OpEnv& env, const std::string& file_id, ReadUrlUse use,
                                     std::chrono::seconds lifetime) {
  auto loaded = LoadInTenant(env, "FileNode", file_id);
  if (!loaded) return loaded.error();
  const json& file_node = *loaded;
  if (TextField(file_node, "state") == "discarded") {
    return Error::InvalidArgument("file was discarded");
  }
  if (TextField(file_node, "contentHash").empty()) {
    return Error::InvalidArgument("the file has no stored bytes (not uploaded yet, or a link)");
  }
  if (auto readable = scan::RequireReadable(file_node); !readable.ok()) return readable.error();
  ReadUrlRequest request;
  request.tenant_id = env.caller.tenant_id;
  request.object_key = jobs::FileObjectKey(file_node);
  request.content_type = TextField(file_node, "contentType");
  // A preview leaves file_name unset.
  if (use == ReadUrlUse::kDownload) request.file_name = TextField(file_node, "name");
  request.lifetime = lifetime;
  return env.uploads.PresignGet(request);
}

}  // namespace tavrimo::ops
