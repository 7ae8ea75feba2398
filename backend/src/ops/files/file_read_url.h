#pragma once
// The one way an operation hands out an address that reads a FileNode's stored bytes
// (preview, redaction source, release download). Every such address passes the quarantine
// check here, so an infected, unscanned or failed-scan file can never be read through one.

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

enum class ReadUrlUse {
  kPreview,   // shown in the browser (inline)
  kDownload,  // saved under the node's name
};

/// A FileNode of the caller's agency whose stored bytes may be read, and where they are.
struct ReadableFile {
  nlohmann::json node;
  std::string object_key;
};

/// The checks every read address passes: NotFound for another agency's file; Forbidden for a
/// quarantined one (scan::RequireReadable); InvalidArgument for a discarded node or one whose
/// bytes never arrived (outside links). Server-side readers of a file's bytes use this too.
Result<ReadableFile> LoadReadableFile(OpEnv& env, const std::string& file_id);

/// A short-lived GET address for the FileNode `file_id` of the caller's agency. NotFound for
/// another agency's file; Forbidden for a quarantined one (scan::RequireReadable);
/// InvalidArgument for a discarded node or one whose bytes never arrived (outside links).
/// Role and scope checks (who may preview or download) stay with the calling operation.
Result<std::string> IssueFileReadUrl(OpEnv& env, const std::string& file_id, ReadUrlUse use,
                                     std::chrono::seconds lifetime = std::chrono::minutes(5));

/// A short-lived GET address for a stamped review copy (ports/review_copy.h) made from the
/// FileNode `file_id`. The node passes the same checks as IssueFileReadUrl at the moment the
/// address is signed, so a file quarantined or discarded while its copy was drawn gets none.
/// A download is saved as "<name>-review-copy.<pdf|png>".
Result<std::string> IssueReviewCopyUrl(OpEnv& env, const std::string& file_id,
                                       const std::string& copy_key,
                                       const std::string& copy_content_type, ReadUrlUse use,
                                       std::chrono::seconds lifetime);

}  // namespace tavrimo::ops
