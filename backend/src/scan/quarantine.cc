/*
 * Turns a node's scanState into permission or a Forbidden error that carries the reason.
 */
#include "scan/quarantine.h"

namespace tavrimo::scan {

Status RequireReadable(const nlohmann::json& file_node) {
  // A missing scanState becomes null here and, like other non-string values, counts as never
  // having needed a scan.
  const auto state = file_node.value("scanState", nlohmann::json(nullptr));
  if (!state.is_string()) return Status::Ok();
  const auto& s = state.get_ref<const std::string&>();
  if (s == "infected") return Error::Forbidden("file is infected — quarantined");
  if (s == "error") return Error::Forbidden("virus scan failed — quarantined until re-scanned");
  if (s == "pending") return Error::Forbidden("virus scan pending — not yet cleared");
  return Status::Ok();
}

}  // namespace tavrimo::scan
