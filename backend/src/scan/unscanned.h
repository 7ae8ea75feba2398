#pragma once
// Files stored while the server had no virus signatures are marked `skipped` ("not scanned").
// That must stay visible and deliberate: administrators see a standing notice while uploads are
// not scanned, and releasing an unscanned file needs an explicit confirmation that the audit
// trail records.

#include <nlohmann/json.hpp>
#include <string>

namespace tavrimo::scan {

/// True when the node's stored bytes were never scanned for viruses.
bool IsUnscanned(const nlohmann::json& file_node);

/// The standing desk notice (an announcement that cannot be dismissed) for administrators
/// while uploads are not scanned; `reason` says why (e.g. no signatures were found).
nlohmann::json ScanningOffNotice(const std::string& reason);

}  // namespace tavrimo::scan
