// The one name of a request file's bytes: what upload, read and background work write, the
// upload recorder reads back, and nothing else is mistaken for it.

#include <gtest/gtest.h>

#include "objects/object_key.h"

namespace tavrimo::testing {
namespace {

TEST(FileObjectKeyTest, NamesAValidKeyThatReadsBack) {
  const std::string key = objects::FileObjectKey("req-1", "file_2");
  EXPECT_TRUE(objects::ValidateObjectKey(key).ok()) << key;
  const auto parts = objects::ParseFileObjectKey(key);
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->request_id, "req-1");
  EXPECT_EQ(parts->file_id, "file_2");
}

TEST(FileObjectKeyTest, OtherKeysAreNotFileKeys) {
  for (const char* key : {"branding/logo.png", "requests/r1/files/", "requests//files/f1",
                          "requests/r1/files/f1/extra", "requests/a/b/files/f1", "review-copies/x",
                          "requests/r1/file/f1"}) {
    EXPECT_FALSE(objects::ParseFileObjectKey(key).has_value()) << key;
  }
}

}  // namespace
}  // namespace tavrimo::testing
