/*
 * Checks how a file from the watched folder is turned into base64 text plus a content type. The
 * first two tests cover the type lookup and the encoder on their own. The fixture then lays out a
 * folder with neighbours, a subfolder and symbolic links, and its tests go through
 * read_watched_file to check which paths are accepted, how a bad folder setting is reported and
 * where the size limit falls.
 */
#include "shell/watched_files.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace tavrimo::shell {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(ContentType, TableByExtension) {
  const struct {
    const char* name;
    const char* type;  // nullptr: no content type
  } cases[] = {
      {"REPORT.PDF", "application/pdf"},
      {"scan.jpeg", "image/jpeg"},
      {"scan.JPG", "image/jpeg"},
      {"a.png", "image/png"},
      {"a.gif", "image/gif"},
      {"a.tif", "image/tiff"},
      {"a.TIFF", "image/tiff"},
      {"notes.txt", "text/plain"},
      {"log.csv", "text/csv"},
      {"old.doc", "application/msword"},
      {"old.xls", "application/vnd.ms-excel"},
      {"new.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"new.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"README", nullptr},
      {"archive.tar.gz", nullptr},
      {"trailing.", nullptr},
      {"mail.eml", nullptr},
      {"odd.p\xff", nullptr},
  };
  // The /scans paths are never created here, so the type comes from the name alone. Case does not
  // matter and the last extension decides: "archive.tar.gz" is looked up as gz, which has no
  // entry.
  for (const auto& c : cases) {
    std::optional<std::string> type = guess_content_type(fs::path("/scans") / c.name);
    if (c.type == nullptr) {
      EXPECT_EQ(type, std::nullopt) << c.name;
    } else {
      EXPECT_EQ(type, c.type) << c.name;
    }
  }
}

TEST(Base64, Rfc4648Vectors) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) EXPECT_EQ(base64_encode(c.in), c.out) << c.in;
  // Covers the last two letters of the alphabet: the 24 bits split into 62, 63, 62, 63, which
  // gives "+/+/".
  EXPECT_EQ(base64_encode(std::string("\xfb\xff\xbf", 3)), "+/+/");
}

class WatchedFileRead : public ::testing::Test {
 protected:
  // Must stay above folder, whose initializer uses it; members are initialized in order of
  // declaration.
  TempDir root;
  fs::path folder = root.path() / "scans";
  void SetUp() override {
    root.write("scans/scan.pdf", "%PDF-1.4");
    root.write("scans/sub/nested.pdf", "nested");
    root.write("elsewhere/secret.txt", "secret");
    // The name begins with "scans", so a plain text prefix comparison with the folder path would
    // wrongly accept this file.
    root.write("scans-two/neighbour.pdf", "neighbour");
    // One link leads out of the folder and one stays inside, to show that the target decides and
    // not where the link lies.
    fs::create_symlink(root.path() / "elsewhere/secret.txt", folder / "outside-link.txt");
    fs::create_symlink(folder / "scan.pdf", folder / "inside-link.pdf");
  }
  std::optional<std::string> configured() const { return folder.string(); }
};

// Only files directly in the folder may be read, judged after links and ".." are resolved:
// "sub/../scan.pdf" passes, while "sub/nested.pdf" is refused although it lies deeper in the same
// tree. A missing file in the folder gets its own message.
TEST_F(WatchedFileRead, ContainmentRules) {
  const struct {
    fs::path requested;
    const char* error;  // nullptr: readable
  } cases[] = {
      {folder / "scan.pdf", nullptr},
      {folder / "inside-link.pdf", nullptr},  // a link inside to a file inside
      {folder / "sub/../scan.pdf", nullptr},
      {folder / "sub/nested.pdf", "file is outside the watched folder"},
      {folder / "outside-link.txt", "file is outside the watched folder"},
      {folder / "../elsewhere/secret.txt", "file is outside the watched folder"},
      {root.path() / "scans-two/neighbour.pdf", "file is outside the watched folder"},
      {"/etc/passwd", "file is outside the watched folder"},
      {folder / "sub", "file is outside the watched folder"},  // a directory is not a file
      {folder, "file is outside the watched folder"},
      {folder / "missing.pdf", "file not found"},
  };
  for (const auto& c : cases) {
    Result<ReadWatchedFile> read = read_watched_file(configured(), c.requested.string());
    if (c.error == nullptr) {
      ASSERT_TRUE(read.ok()) << c.requested << ": " << read.error().message;
      // All three accepted paths lead to scan.pdf, so one expected content and type serves for
      // each.
      EXPECT_EQ(read->base64, base64_encode("%PDF-1.4"));
      EXPECT_EQ(read->content_type, "application/pdf");
    } else {
      ASSERT_FALSE(read.ok()) << c.requested;
      EXPECT_EQ(read.error().message, c.error) << c.requested;
    }
  }
}

// The requested file exists in both cases, so the error can only come from the folder setting:
// none given, or one that points to a missing directory.
TEST_F(WatchedFileRead, FolderStateErrors) {
  EXPECT_EQ(read_watched_file(std::nullopt, (folder / "scan.pdf").string()).error().message,
            "no watched folder configured");
  EXPECT_EQ(read_watched_file((root.path() / "gone").string(), (folder / "scan.pdf").string())
                .error()
                .message,
            "watched folder no longer exists");
}

// The limit is inclusive: 2048 bytes pass with a limit of 2048 and are refused with 2047.
TEST_F(WatchedFileRead, SizeLimitRefusesLargerFilesOnly) {
  root.write("scans/big.pdf", std::string(2048, 'x'));
  EXPECT_TRUE(read_watched_file(configured(), (folder / "big.pdf").string(), 2048).ok());
  Result<ReadWatchedFile> refused =
      read_watched_file(configured(), (folder / "big.pdf").string(), 2047);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("import limit"), std::string::npos);
  // Guards the constant against being lowered below 64 MiB, that is 67108864 bytes.
  EXPECT_GE(kMaxWatchedFileBytes, std::size_t{64} * 1024 * 1024)
      << "multi-megabyte scans must pass";
}

}  // namespace
}  // namespace tavrimo::shell
