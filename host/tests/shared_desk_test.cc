/*
 * Checks how a machine is recognised as a shared desk: a marker file in the program's own
 * subfolder of a system configuration folder. One test passes folder lists directly to the lookup,
 * and the fixture tests the list that is read from XDG_CONFIG_DIRS. That variable belongs to the
 * whole process, so the fixture puts it back after each test.
 */
#include "shell/shared_desk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace tavrimo::shell {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr std::string_view kApp = "org.tavrimo.desktop";

TEST(SharedDesk, MarkedOnlyByARegularFileInASystemFolder) {
  TempDir root;
  const fs::path empty = root.path() / "empty";
  const fs::path marked = root.path() / "marked";
  const fs::path folder_not_file = root.path() / "folder";
  const fs::path other_app = root.path() / "other";
  fs::create_directories(empty);
  fs::create_directories(marked / kApp);
  // Creates an empty file, so its presence alone counts, not its content. The stream does not
  // create parent folders, hence the create_directories call before it.
  std::ofstream(marked / kApp / "shared-desk").flush();
  fs::create_directories(folder_not_file / kApp / "shared-desk");
  fs::create_directories(other_app / "org.example.other");
  std::ofstream(other_app / "org.example.other" / "shared-desk").flush();

  struct Case {
    const char* name;
    std::vector<fs::path> dirs;
    bool shared;
  } cases[] = {
      {"no folders", {}, false},
      {"folder without the marker", {empty}, false},
      {"missing folder", {root.path() / "missing"}, false},
      {"marker in the only folder", {marked}, true},
      {"marker in a later folder", {empty, root.path() / "missing", marked}, true},
      {"a folder named like the marker", {folder_not_file}, false},
      {"another program's marker", {other_app}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(shared_desk_marked(c.dirs, kApp), c.shared) << c.name;
}

class ConfigDirsEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copies the text, since a later setenv may invalidate the pointer from getenv. An unset
    // variable leaves saved_ empty, which TearDown keeps apart from one set to "".
    if (const char* v = std::getenv("XDG_CONFIG_DIRS")) saved_ = v;
  }
  void TearDown() override {
    if (saved_)
      setenv("XDG_CONFIG_DIRS", saved_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_DIRS");
  }
  std::optional<std::string> saved_;
};

TEST_F(ConfigDirsEnv, ReadsTheListAndSkipsRelativeEntries) {
  // Splits into four entries; the relative one and the empty one between the two colons are
  // dropped, and the order of the others is kept.
  setenv("XDG_CONFIG_DIRS", "/opt/site/xdg:relative/dir::/etc/xdg", 1);
  EXPECT_EQ(system_config_dirs(), (std::vector<fs::path>{"/opt/site/xdg", "/etc/xdg"}));
  setenv("XDG_CONFIG_DIRS", "", 1);
  EXPECT_EQ(system_config_dirs(), std::vector<fs::path>{"/etc/xdg"}) << "empty means the default";
  unsetenv("XDG_CONFIG_DIRS");
  EXPECT_EQ(system_config_dirs(), std::vector<fs::path>{"/etc/xdg"});
}

}  // namespace
}  // namespace tavrimo::shell
