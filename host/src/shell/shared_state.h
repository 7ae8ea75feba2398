#pragma once
// The host's shared state: one record per concern, each behind its own mutex. No operation
// holds two of these locks, and none does I/O or touches the tray while holding one (dropping
// a watcher under its lock only joins the watcher's thread, which never takes a lock).

#include <memory>
#include <mutex>
#include <vector>

#include "shell/folder_watcher.h"
#include "shell/glance.h"

namespace tavrimo::shell {

class Tray;

struct GlanceMenu {
  std::mutex mutex;
  std::vector<NextDeadline> next;  // guarded by mutex
};

struct WatchedFolderState {
  std::mutex mutex;
  std::unique_ptr<FolderWatcher> watcher;  // guarded by mutex
};

struct TrayHandle {
  std::mutex mutex;
  std::shared_ptr<Tray> tray;  // guarded by mutex; copied out before use
};

}  // namespace tavrimo::shell
