#pragma once
// The host side of the watched folder: its four commands, the watcher that announces new files
// as `shell://watched-file`, and the start-up restore. Main thread only (the watcher's own
// thread only hands paths to the main loop).

#include <memory>
#include <string>

#include "core/result.h"
#include "shell/folder_watcher.h"

namespace tavrimo::shell {

class Host;

void register_watched_folder_commands(Host& host);

/// A watcher for `folder` whose files become `shell://watched-file` events.
Result<std::unique_ptr<FolderWatcher>> build_watcher(Host& host, const std::string& folder);

/// Watches the configured folder again when it still exists; silent on every failure.
void restore_watched_folder(Host& host);

}  // namespace tavrimo::shell
