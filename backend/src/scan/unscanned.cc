/*
 * Recognises files stored without a scan and builds the notice shown while scanning is off.
 */
#include "scan/unscanned.h"

namespace tavrimo::scan {

bool IsUnscanned(const nlohmann::json& file_node) {
  // A missing, null or non-string scanState gives false: such a node is not known to have been
  // skipped.
  const auto state = file_node.find("scanState");
  return state != file_node.end() && state->is_string() && state->get<std::string>() == "skipped";
}

nlohmann::json ScanningOffNotice(const std::string& reason) {
  // The id is the same for every `reason`, which appears only inside the message's parentheses.
  return {{"id", "virus-scanning-off"},
          {"severity", "critical"},
          {"standing", true},
          {"title", "Uploads are not scanned for viruses"},
          {"message",
           "The server has no virus signatures (" + reason +
               "), so every file is stored as \"not scanned\". Releasing an unscanned file asks "
               "for a confirmation that is recorded in the audit trail. Install the signatures "
               "(run freshclam where the network allows) and restart the server."}};
}

}  // namespace tavrimo::scan
