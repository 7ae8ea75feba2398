/*
 * Runs ObjectStore and the signing key loader against a real temporary directory that each test
 * creates and removes. For tenant t1 and key f, Put leaves the bytes in objects/t1/f and the
 * metadata in objects-meta/t1/f.json. The tests go through Put, Read, Stat and Delete, and also
 * look at the directories directly, which is how they notice leftover files, metadata that no
 * longer fits the bytes, and wrong permissions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "objects/encoding.h"
#include "objects/object_store.h"
#include "objects/signing_key.h"

namespace tavrimo::objects {
namespace {

namespace fs = std::filesystem;

// Owns a directory with a unique name and deletes it with its contents. Tests declare it before
// the store, so the store is destroyed first.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, hence the mutable string; path_ then
    // copies the finished name.
    std::string pattern = (fs::temp_directory_path() / "tavrimo-objects-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Lists one level only. Sorting is needed because directory_iterator gives entries in no specified
// order.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ObjectStoreTest, PutThenReadAndStatDescribeTheSameBytes) {
  TempDir dir;
  ObjectStore store(dir.path());
  auto put = store.Put("t1", "requests/r1/a.pdf", "%PDF-1.7 body", "application/pdf");
  ASSERT_TRUE(put.ok()) << put.error().message;
  EXPECT_EQ(put->size, 13u);
  EXPECT_EQ(put->content_hash, HexEncode(Sha256("%PDF-1.7 body")));
  // The entity tag is the content hash inside double quotes, so equal bytes give equal tags.
  EXPECT_EQ(put->ETag(), "\"" + put->content_hash + "\"");
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "objects" / "t1" / "requests" / "r1" / "a.pdf"));

  auto read = store.Read("t1", "requests/r1/a.pdf");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->bytes, "%PDF-1.7 body");
  EXPECT_EQ(read->info.content_type, "application/pdf");
  EXPECT_EQ(read->info.content_hash, put->content_hash);

  auto missing = store.Stat("t1", "requests/r1/b.pdf");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, ErrorCode::kNotFound);
  // The same key in another tenant is another object.
  EXPECT_EQ(store.Read("t2", "requests/r1/a.pdf").error().code, ErrorCode::kNotFound);
}

TEST(ObjectStoreTest, ReplacingLeavesNoTemporaryFilesAndNewMetadata) {
  TempDir dir;
  ObjectStore store(dir.path());
  ASSERT_TRUE(store.Put("t1", "f", "first version", "text/plain").ok());
  ASSERT_TRUE(store.Put("t1", "f", "second", "").ok());
  auto stat = store.Stat("t1", "f");
  ASSERT_TRUE(stat.ok());
  EXPECT_EQ(stat->size, 6u);
  EXPECT_EQ(stat->content_hash, HexEncode(Sha256("second")));
  // An empty content type falls back to this default; the "text/plain" of the replaced version is
  // not carried over.
  EXPECT_EQ(stat->content_type, "application/octet-stream");
  // Comparing the whole listing means that any stray temporary file fails the test.
  EXPECT_EQ(Entries(dir.path() / "objects" / "t1"), std::vector<std::string>{"f"});
  EXPECT_EQ(Entries(dir.path() / "objects-meta" / "t1"), std::vector<std::string>{"f.json"});
}

TEST(ObjectStoreTest, MetadataThatDoesNotBelongToTheBytesIsNotTrusted) {
  // As after a crash between the two renames of a Put, or a file copied in by hand: the
  // metadata describes other bytes, so the store derives size and hash from the file.
  TempDir dir;
  ObjectStore store(dir.path());
  ASSERT_TRUE(store.Put("t1", "f", "abcdef", "text/plain").ok());
  const auto bytes_path = store.BytesPath("t1", "f");
  fs::remove(bytes_path);
  // The temporary stream closes at the end of this statement, so the bytes are written before the
  // file time is changed.
  std::ofstream(bytes_path) << "ABCDEF";  // same size; the file system may reuse the inode
  // File times are coarse (a clock tick); a copy made by hand carries a time of its own.
  fs::last_write_time(bytes_path, fs::last_write_time(bytes_path) - std::chrono::seconds(5));
  auto stat = store.Stat("t1", "f");
  ASSERT_TRUE(stat.ok());
  // Both versions are six bytes long, so a check of the size alone would have returned the old
  // hash.
  EXPECT_EQ(stat->content_hash, HexEncode(Sha256("ABCDEF")));
}

TEST(ObjectStoreTest, FailedWriteKeepsTheOldObjectAndLeavesNoDebris) {
  TempDir dir;
  ObjectStore store(dir.path());
  ASSERT_TRUE(store.Put("t1", "d/f", "old", "").ok());
  // "d/f" is a file, so "d/f/g" cannot be created under it.
  EXPECT_FALSE(store.Put("t1", "d/f/g", "new", "").ok());
  auto read = store.Read("t1", "d/f");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->bytes, "old");
  // The refused write must not leave a partial file beside the old object either.
  EXPECT_EQ(Entries(dir.path() / "objects" / "t1" / "d"), std::vector<std::string>{"f"});
}

TEST(ObjectStoreTest, RefusesNamesThatWouldLeaveTheTenantDirectory) {
  TempDir dir;
  ObjectStore store(dir.path());
  for (const auto& [tenant, key] : std::vector<std::pair<std::string, std::string>>{
           {"t1", "../t2/f"}, {"..", "f"}, {"t1", "/etc/passwd"}, {"t1", "a/../../f"}}) {
    auto put = store.Put(tenant, key, "x", "");
    ASSERT_FALSE(put.ok()) << tenant << "/" << key;
    EXPECT_EQ(put.error().code, ErrorCode::kInvalidArgument);
    EXPECT_FALSE(store.Read(tenant, key).ok());
  }
  // Names are checked before any directory is made, so even the top-level one is absent.
  EXPECT_FALSE(fs::exists(dir.path() / "objects"));
}

TEST(ObjectStoreTest, DeleteRemovesBytesAndMetadata) {
  TempDir dir;
  ObjectStore store(dir.path());
  ASSERT_TRUE(store.Put("t1", "f", "x", "").ok());
  ASSERT_TRUE(store.Delete("t1", "f").ok());
  EXPECT_EQ(store.Stat("t1", "f").error().code, ErrorCode::kNotFound);
  EXPECT_FALSE(fs::exists(dir.path() / "objects-meta" / "t1" / "f.json"));
  // Deleting an object that is already gone succeeds, so a delete can be repeated.
  EXPECT_TRUE(store.Delete("t1", "f").ok());
}

TEST(ObjectSigningKeyTest, CreatedPrivateOnceAndReusedAfterwards) {
  TempDir dir;
  // The "keys" directory does not exist yet; the loader has to create it, with the 0700 mode
  // checked below.
  const auto path = dir.path() / "keys" / kSigningKeyFile;
  auto first = LoadOrCreateSigningKey(path);
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(first->size(), 32u);
  // The struct keyword is required because the function stat hides the type of the same name.
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(path.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  auto second = LoadOrCreateSigningKey(path);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(Entries(path.parent_path()), std::vector<std::string>{kSigningKeyFile});

  std::ofstream(path, std::ios::trunc) << "not a key\n";
  // An unreadable key is an error and is not replaced by a fresh one, which would invalidate the
  // URLs signed under the old key.
  EXPECT_FALSE(LoadOrCreateSigningKey(path).ok());
}

}  // namespace
}  // namespace tavrimo::objects
