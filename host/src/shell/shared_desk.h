#pragma once
// A front-desk computer that several staff members share while staying signed in. Whoever
// installs the program for the whole machine marks it by placing an empty file `shared-desk` in
// the application's folder of a system configuration directory (for example
// /etc/xdg/org.tavrimo.desktop/shared-desk); `--shared-desk` marks one run. Only system folders
// count: a user cannot take the mark away from a computer that an administrator set up.
// On a marked computer the interface asks the person at the keyboard to confirm they are the
// signed-in user before actions that decide what the public receives.

#include <filesystem>
#include <string_view>
#include <vector>

namespace tavrimo::shell {

/// The marker's file name inside `<system config dir>/<app id>/`.
inline constexpr std::string_view kSharedDeskMarker = "shared-desk";

/// True when any of `system_config_dirs` holds `<app_id>/shared-desk` as a regular file.
/// Unreadable or missing folders count as unmarked.
bool shared_desk_marked(const std::vector<std::filesystem::path>& system_config_dirs,
                        std::string_view app_id);

/// The system configuration directories of this session ($XDG_CONFIG_DIRS, or /etc/xdg).
std::vector<std::filesystem::path> system_config_dirs();

}  // namespace tavrimo::shell
