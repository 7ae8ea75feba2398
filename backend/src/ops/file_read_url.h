#pragma once
// The one way an operation hands out an address that reads a FileNode's stored bytes
// (preview, redaction source, release download). Every such address passes the quarantine
// check here, so an infected, unscanned or failed-scan file can never be read through one.

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "core/result.h"
#include "ops/op_registry.h"

namespace tavrimo::ops {

enum class ReadUrlUse {
  kPreview,   // shown in the browser (inline)
  kDownload,  // saved under the node's name
};

/// A short-lived GET address for the FileNode `file_id` of the caller's agency. NotFound for
/// another agency's file; Forbidden for a quarantined one (scan::RequireReadable);
/// InvalidArgument for a discarded node or one whose bytes never arrived (outside links).
/// Role and scope checks (who may preview or download) stay with the calling operation.
Result<std::string> IssueFileReadUrl(OpEnv& env, const std::string& file_id, ReadUrlUse use,
                                     std::chrono::seconds lifetime = std::chrono::minutes(5));

}  // namespace tavrimo::ops
