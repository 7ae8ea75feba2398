#include "shell/folder_watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace tavrimo::shell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempDir;

class Announcements {
 public:
  FolderWatcher::FileHandler handler() {
    return [this](const std::string& path) {
      std::lock_guard lock(mutex_);
      paths_.push_back(path);
      changed_.notify_all();
    };
  }
  bool wait_for(const std::string& path) {
    std::unique_lock lock(mutex_);
    // An upper bound only: a busy machine may deliver late, and a passing wait returns at once.
    return changed_.wait_for(lock, 30s, [&] { return contains(path); });
  }
  /// Every announcement made before `marker` (a file just created in the folder) arrived: the
  /// watcher reports one folder's events in order, so nothing earlier is still on its way.
  std::vector<std::string> settled_by(const std::string& marker) {
    EXPECT_TRUE(wait_for(marker)) << "marker never announced: " << marker;
    std::lock_guard lock(mutex_);
    std::vector<std::string> before;
    for (const std::string& seen : paths_) {
      if (seen != marker) before.push_back(seen);
    }
    return before;
  }
  /// For a watcher that is gone there is no event to wait for: give a late one a moment.
  std::vector<std::string> settled() {
    std::this_thread::sleep_for(300ms);
    std::lock_guard lock(mutex_);
    return paths_;
  }

 private:
  bool contains(const std::string& path) const {
    for (const std::string& seen : paths_) {
      if (seen == path) return true;
    }
    return false;
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> paths_;
};

TEST(FolderWatcher, AnnouncesCreationsAndRenamesOfDirectChildrenOnly) {
  TempDir root;
  const fs::path folder = root.path() / "scans";
  fs::create_directories(folder / "sub");
  root.write("elsewhere/moved.pdf", "m");
  root.write("scans/existing.txt", "before the watcher");
  Announcements seen;
  Result<std::unique_ptr<FolderWatcher>> watcher = FolderWatcher::start(folder, seen.handler());
  ASSERT_TRUE(watcher.ok()) << watcher.error().message;

  const fs::path created = root.write("scans/new.pdf", "n");
  EXPECT_TRUE(seen.wait_for(created.string()));
  fs::rename(root.path() / "elsewhere/moved.pdf", folder / "moved.pdf");
  EXPECT_TRUE(seen.wait_for((folder / "moved.pdf").string()));
  fs::rename(folder / "new.pdf", folder / "renamed.pdf");
  EXPECT_TRUE(seen.wait_for((folder / "renamed.pdf").string()));
  root.write("scans/sub/nested.pdf", "x");
  fs::create_directory(folder / "new-dir");
  { std::ofstream(folder / "existing.txt", std::ios::app) << "content change"; }

  std::vector<std::string> all = seen.settled_by(root.write("scans/settled.pdf", "s").string());
  for (const std::string& path : all) {
    EXPECT_EQ(path.find("nested"), std::string::npos) << "sub-folder file announced";
    EXPECT_EQ(path.find("new-dir"), std::string::npos) << "directory announced";
    EXPECT_EQ(path.find("existing"), std::string::npos) << "content change announced";
  }
  // The old name of the rename no longer exists, so it is announced only from its creation.
  EXPECT_EQ(std::count(all.begin(), all.end(), (folder / "new.pdf").string()), 1);
}

TEST(FolderWatcher, StopsWhenDroppedAndRefusesNonDirectories) {
  TempDir root;
  fs::create_directories(root.path() / "scans");
  Announcements seen;
  {
    Result<std::unique_ptr<FolderWatcher>> watcher =
        FolderWatcher::start(root.path() / "scans", seen.handler());
    ASSERT_TRUE(watcher.ok());
  }
  root.write("scans/after.pdf", "a");
  EXPECT_TRUE(seen.settled().empty());

  const fs::path file = root.write("plain.txt", "x");
  EXPECT_FALSE(FolderWatcher::start(file, seen.handler()).ok());
  EXPECT_FALSE(FolderWatcher::start(root.path() / "missing", seen.handler()).ok());
}

}  // namespace
}  // namespace tavrimo::shell
