#pragma once
// Files the virus scan flagged, or could not finish, are quarantined: no address that reads
// their bytes (preview, download, redaction source, release) may be issued. Every operation
// that issues a GET address for a FileNode asks this first.

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace tavrimo::scan {

/// Ok when the node's bytes may be read by a person: its scan is clean or was skipped (no
/// signatures installed), or it never needed one (no stored bytes yet, external link).
/// Forbidden with the reason otherwise (infected, errored, or still scanning).
Status RequireReadable(const nlohmann::json& file_node);

}  // namespace tavrimo::scan
