/*
 * Searches the system configuration folders for the marker file, and derives those folders from
 * the environment.
 */
#include "shell/shared_desk.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tavrimo::shell {

namespace fs = std::filesystem;

bool shared_desk_marked(const std::vector<fs::path>& system_config_dirs, std::string_view app_id) {
  for (const fs::path& dir : system_config_dirs) {
    std::error_code error;
    // The error_code overload does not throw, so an unreadable folder just moves the search on.
    if (fs::is_regular_file(dir / app_id / kSharedDeskMarker, error)) return true;
  }
  return false;
}

std::vector<fs::path> system_config_dirs() {
  // Relative entries are ignored, as the base-directory rules say.
  std::vector<fs::path> dirs;
  const char* value = std::getenv("XDG_CONFIG_DIRS");
  const std::string list = value != nullptr && *value != '\0' ? value : "/etc/xdg";
  size_t start = 0;
  while (start <= list.size()) {
    // A missing colon is clamped to the list's end: "/a:/b" gives ends 2 and 5, then start 6 stops
    // the loop.
    const size_t end = std::min(list.find(':', start), list.size());
    const fs::path entry(list.substr(start, end - start));
    if (entry.is_absolute()) dirs.push_back(entry);
    start = end + 1;
  }
  return dirs;
}

}  // namespace tavrimo::shell
