/*
 * Covers storing the watched folder's path in a small JSON file in the program's configuration
 * directory. WatchedConfig gets that directory from a callable, which lets the tests point it at a
 * temporary directory or make it fail. Writing reports errors as texts, while reading turns every
 * problem tested here into "no folder". The last test checks how the real directory is derived
 * from the environment.
 */
#include "shell/watched_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "temp_dir.h"

namespace tavrimo::shell {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string slurp(const fs::path& file) {
  std::ifstream in(file);
  std::string text;
  char buffer[256];
  // A short read sets the fail state but still delivers bytes, so gcount decides whether to go on.
  // A 300-byte file gives 256, then 44, then 0, which ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    text.append(buffer, static_cast<size_t>(in.gcount()));
  return text;
}

TEST(WatchedConfig, WriteReadClearRoundTrip) {
  TempDir root;
  // The callable holds a reference to root, so root must be declared first and outlive config.
  WatchedConfig config(
      [&] { return Result<fs::path>(root.path() / "deep" / "org.tavrimo.desktop"); });
  EXPECT_EQ(config.read(), std::nullopt) << "no directory, no file";
  Result<fs::path> file = config.path();
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(*file, root.path() / "deep/org.tavrimo.desktop/watched-folder.json");
  EXPECT_TRUE(fs::is_directory(root.path() / "deep/org.tavrimo.desktop")) << "parents created";

  // The quotes in the folder name show that writing escapes them and reading restores them.
  ASSERT_TRUE(config.write("/srv/scans \"A\"").ok());
  EXPECT_EQ(slurp(*file), R"({"path":"/srv/scans \"A\""})");
  EXPECT_EQ(config.read(), "/srv/scans \"A\"");
  // Clearing keeps the file and stores an explicit null instead of deleting it.
  ASSERT_TRUE(config.write(std::nullopt).ok());
  EXPECT_EQ(slurp(*file), R"({"path":null})");
  EXPECT_EQ(config.read(), std::nullopt);
  // After both writes no temporary file may be left beside the real one.
  EXPECT_FALSE(fs::exists(file->string() + ".tmp"));
}

// Only a JSON object whose "path" is a non-empty string yields a folder. Other keys are ignored,
// and a wrong type, an empty string or broken JSON count as not configured.
TEST(WatchedConfig, LenientReading) {
  const struct {
    const char* text;
    std::optional<std::string> folder;
  } cases[] = {
      {R"({"path":"/a"})", "/a"},
      {R"({"path":"/a","other":1})", "/a"},
      {R"({"path":""})", std::nullopt},
      {R"({"path":null})", std::nullopt},
      {R"({})", std::nullopt},
      {R"({"path":3})", std::nullopt},
      {R"(["/a"])", std::nullopt},
      {"not json", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_watched_config(c.text), c.folder) << c.text;
}

TEST(WatchedConfig, FailuresAreTexts) {
  // The callable's own message is kept behind a fixed prefix for path() and write(), whereas
  // read() drops it.
  WatchedConfig no_dir([] { return Result<fs::path>(Error::NotFound("no home")); });
  ASSERT_FALSE(no_dir.path().ok());
  EXPECT_EQ(no_dir.path().error().message, "no app config dir: no home");
  EXPECT_EQ(no_dir.read(), std::nullopt);
  EXPECT_EQ(no_dir.write("/a").error().message, "no app config dir: no home");

  TempDir root;
  // A regular file in place of a parent makes creating the directory below it fail.
  root.write("blocker", "a file where the directory should be");
  WatchedConfig blocked([&] { return Result<fs::path>(root.path() / "blocker" / "app"); });
  EXPECT_FALSE(blocked.write("/a").ok());
  EXPECT_EQ(blocked.read(), std::nullopt);
}

TEST(WatchedConfig, UserConfigDirFollowsXdg) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv can invalidate the pointer; afterwards saved serves only to tell unset
  // from set.
  const std::string restore = saved != nullptr ? saved : "";
  setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(*user_config_dir("org.tavrimo.desktop"), fs::path("/tmp/xdg-test/org.tavrimo.desktop"));
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // Must be computed while the relative value is still set, as it is ignored in favour of .config
  // under HOME. The check is skipped if HOME is not an absolute path.
  Result<fs::path> fallback = user_config_dir("org.tavrimo.desktop");
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    EXPECT_EQ(*fallback, fs::path(home) / ".config/org.tavrimo.desktop");
  }
  if (saved != nullptr) {
    setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace tavrimo::shell
