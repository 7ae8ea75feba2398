#pragma once
// Watches one directory (not its sub-directories) with inotify on a thread of its own and
// reports every regular file that is created in it or renamed/moved into it. No delay,
// batching or de-duplication. Destroying the watcher stops and joins its thread; the handler
// is never called after the destructor returns.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/result.h"

namespace tavrimo::shell {

class FolderWatcher {
 public:
  /// Called on the watcher's thread with the file's path (folder joined with the name).
  using FileHandler = std::function<void(const std::string& path)>;

  /// Failure: the system's error text.
  static Result<std::unique_ptr<FolderWatcher>> start(const std::filesystem::path& folder,
                                                      FileHandler on_file);

  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;
  ~FolderWatcher();

 private:
  FolderWatcher(int inotify_fd, int stop_fd, std::filesystem::path folder, FileHandler on_file);
  void loop();
  void handle_name(const char* name);

  int inotify_fd_;
  int stop_fd_;
  std::filesystem::path folder_;
  FileHandler on_file_;
  std::thread thread_;
};

}  // namespace tavrimo::shell
