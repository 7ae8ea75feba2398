#pragma once
// The application's default window icon, drawn at start-up, and its copy on disk for the tray
// (status-notifier items name their icon by file). Main thread only.

#include <string>

#include "core/result.h"

namespace tavrimo::shell {

/// Draws the icon and installs it as GTK's default window icon.
void install_default_window_icon();

/// Writes the default window icon to the per-user cache and answers the file's path.
/// Failure "asset not found: default window icon" when there is no default icon.
Result<std::string> export_default_window_icon();

}  // namespace tavrimo::shell
