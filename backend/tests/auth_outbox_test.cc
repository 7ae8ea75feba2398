/*
 * Checks how a message becomes mail text and how that text is saved to disk. The formatting test
 * passes hostile line breaks and a fixed time of 0, and the mailer test sends two messages into a
 * temporary directory and examines the files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "auth/secrets.h"
#include "mail/outbox.h"

namespace tavrimo::mail {
namespace {

TEST(AuthOutbox, HeaderValuesCannotStartNewHeaders) {
  const std::string eml =
      FormatEml({"ana@town.gov\r\nBcc: all@evil.example", "Code\nX-Evil: 1", "line one\nline two"},
                "noreply@tavrimo.local", "id-1@tavrimo.local", 0);
  // The injected words may stay inside the value. What must go is the line break that would make
  // them a header of their own.
  EXPECT_EQ(eml.find("\r\nBcc:"), std::string::npos);
  EXPECT_EQ(eml.find("\nX-Evil"), std::string::npos);
  EXPECT_NE(eml.find("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"), std::string::npos);
  // An empty line ends the headers, and bare newlines in the body become CRLF, with one added at
  // the end.
  EXPECT_NE(eml.find("\r\n\r\nline one\r\nline two\r\n"), std::string::npos);
  const std::string accented = FormatEml({"a@b.c", "Réinitialisation", ""}, "x@y.z", "i", 0);
  // Headers are limited to ASCII, so an accented subject is sent as a Base64 encoded word.
  EXPECT_NE(accented.find("Subject: =?UTF-8?B?"), std::string::npos);
}

TEST(AuthOutbox, WritesOneOwnerOnlyEmlFilePerMessage) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("tavrimo-outbox-" + auth::RandomToken(6));
  // The outbox folder does not exist yet, so the mailer has to create it.
  OutboxMailer mailer(dir / "outbox", "noreply@tavrimo.local");
  ASSERT_TRUE(mailer.Send({"ana@town.gov", "Hello", "Your code is 123456."}).ok());
  ASSERT_TRUE(mailer.Send({"bo@town.gov", "Hello", "Second."}).ok());
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "outbox")) {
    files.push_back(entry.path());
  }
  // Two messages sent in quick succession must not share a file name.
  ASSERT_EQ(files.size(), 2u);
  for (const auto& file : files) {
    EXPECT_EQ(file.extension(), ".eml");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  std::ostringstream all;
  // Directory order is unspecified, so the files are joined and searched as one text.
  for (const auto& file : files) all << std::ifstream(file).rdbuf();
  EXPECT_NE(all.str().find("To: ana@town.gov"), std::string::npos);
  EXPECT_NE(all.str().find("Your code is 123456."), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavrimo::mail
