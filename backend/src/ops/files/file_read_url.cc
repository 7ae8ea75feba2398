/*
 * Decides whether a file's stored bytes may be read and signs short-lived GET addresses for them
 * or for a review copy. Both issuing functions go through LoadReadableFile first, so a refusal
 * there ends the call before anything is signed. They differ in what they sign: the file's own
 * object, or a copy whose key and type the caller passes in.
 */
#include "ops/files/file_read_url.h"

#include "jobs/file_pipeline.h"
#include "ops/shared/op_helpers.h"
#include "scan/quarantine.h"

namespace tavrimo::ops {

using json = nlohmann::json;

namespace {

std::string TextField(const json& node, const char* key) {
  const auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// "report.pdf" → "report-review-copy.pdf" (the copy's own extension).
std::string ReviewCopyName(const std::string& name, const std::string& content_type) {
  // Every type other than PNG gets ".pdf".
  const std::string extension = content_type == "image/png" ? ".png" : ".pdf";
  const auto dot = name.rfind('.');
  // Only the last extension is cut: "a.b.docx" becomes "a.b-review-copy.pdf". A leading dot starts
  // the name rather than an extension, so ".notes" stays whole, and an empty name falls back to
  // "file".
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return (stem.empty() ? std::string("file") : stem) + "-review-copy" + extension;
}

}  // namespace

Result<ReadableFile> LoadReadableFile(OpEnv& env, const std::string& file_id) {
  auto loaded = LoadInTenant(env, "FileNode", file_id);
  if (!loaded) return loaded.error();
  const json& file_node = *loaded;
  if (TextField(file_node, "state") == "discarded") {
    return Error::InvalidArgument("file was discarded");
  }
  if (TextField(file_node, "contentHash").empty()) {
    return Error::InvalidArgument("the file has no stored bytes (not uploaded yet, or a link)");
  }
  // Runs last, so a discarded or empty node is reported as such whatever its scan state.
  if (auto readable = scan::RequireReadable(file_node); !readable.ok()) return readable.error();
  ReadableFile file;
  file.object_key = jobs::FileObjectKey(file_node);
  // The move must come after the object key is built: file_node refers into `loaded` and is not to
  // be read once its contents are moved out.
  file.node = std::move(*loaded);
  return file;
}

Result<std::string> IssueFileReadUrl(OpEnv& env, const std::string& file_id, ReadUrlUse use,
                                     std::chrono::seconds lifetime) {
  auto loaded = LoadReadableFile(env, file_id);
  if (!loaded) return loaded.error();
  const json& file_node = loaded->node;
  ReadUrlRequest request;
  request.tenant_id = env.caller.tenant_id;
  request.object_key = loaded->object_key;
  request.content_type = TextField(file_node, "contentType");
  if (use == ReadUrlUse::kDownload) request.file_name = TextField(file_node, "name");
  request.lifetime = lifetime;
  return env.uploads.PresignGet(request);
}

Result<std::string> IssueReviewCopyUrl(OpEnv& env, const std::string& file_id,
                                       const std::string& copy_key,
                                       const std::string& copy_content_type, ReadUrlUse use,
                                       std::chrono::seconds lifetime) {
  // The original node decides whether the copy may be read; copy_key itself is not compared with
  // file_id, so the caller must pass a key that belongs to this file.
  auto loaded = LoadReadableFile(env, file_id);
  if (!loaded) return loaded.error();
  ReadUrlRequest request;
  request.tenant_id = env.caller.tenant_id;
  request.object_key = copy_key;
  request.content_type = copy_content_type;
  if (use == ReadUrlUse::kDownload)
    request.file_name = ReviewCopyName(TextField(loaded->node, "name"), copy_content_type);
  request.lifetime = lifetime;
  return env.uploads.PresignGet(request);
}

}  // namespace tavrimo::ops
