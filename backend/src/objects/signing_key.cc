/*
 * Provides the raw signing key, stored on disk as hex text. An existing file is read and checked
 * by ReadKey; otherwise a random key is written to a temporary file, synced, and linked to its
 * final name. A process that loses the race to link reads the winner's key.
 */
#include "objects/signing_key.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "objects/encoding.h"

namespace tavrimo::objects {
namespace {

constexpr std::size_t kKeyBytes = 32;

// Reads errno, so it must be called before another call can change it.
Error KeyFileErrno(const std::string& what, const std::filesystem::path& path) {
  return Error::IO(what + " " + path.string() + ": " + std::strerror(errno));
}

Result<std::string> ReadKey(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return KeyFileErrno("cannot stat", path);
  // An older copy may have been written with looser rights; the key must stay private.
  if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0600) != 0) {
    return KeyFileErrno("cannot restrict permissions of", path);
  }
  std::ifstream in(path);
  if (!in) return KeyFileErrno("cannot read", path);
  std::stringstream text;
  text << in.rdbuf();
  std::string hex = text.str();
  // The file is written with a newline after the digits, which HexDecode should not be given.
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ')) {
    hex.pop_back();
  }
  auto key = HexDecode(hex);
  if (!key || key->size() != kKeyBytes) {
    return Error::IO("signing key " + path.string() + " is not 64 hex digits");
  }
  return *std::move(key);
}

// write() may take only part of the data: if it accepts 40 of 65 bytes, the loop goes on with the
// remaining 25.
Status WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::IO(std::string("cannot write signing key: ") + std::strerror(errno));
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return Status::Ok();
}

}  // namespace

Result<std::string> LoadOrCreateSigningKey(const std::filesystem::path& path) {
  std::error_code ec;
  const auto dir = path.parent_path();
  std::filesystem::create_directories(dir, ec);
  if (ec) return Error::IO("cannot create " + dir.string() + ": " + ec.message());
  ::chmod(dir.c_str(), 0700);

  // This check is a shortcut; a file that appears after it is caught by link() below.
  if (std::filesystem::exists(path, ec)) return ReadKey(path);

  std::string key(kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1) {
    return Error::Internal("random source failed while creating the signing key");
  }
  // The temporary file sits in the same directory because a hard link cannot cross file systems.
  std::string temp = (dir / ".signing-key-XXXXXX").string();
  const int fd = ::mkstemp(temp.data());  // mkstemp creates the file with mode 0600
  if (fd < 0) return KeyFileErrno("cannot create a temporary file in", dir);
  Status written = WriteAll(fd, HexEncode(key) + "\n");
  // Syncing before link() keeps the final name from pointing at a key that a crash could leave
  // incomplete.
  if (written.ok() && ::fsync(fd) != 0) written = KeyFileErrno("cannot sync", temp);
  ::close(fd);
  if (!written.ok()) {
    ::unlink(temp.c_str());
    return written.error();
  }
  // link() fails with EEXIST when another process published its key first; use that one.
  const int linked = ::link(temp.c_str(), path.c_str());
  // Saved at once because unlink() may overwrite errno, and put back below for KeyFileErrno.
  const int link_errno = errno;
  ::unlink(temp.c_str());
  if (linked != 0) {
    if (link_errno == EEXIST) return ReadKey(path);
    errno = link_errno;
    return KeyFileErrno("cannot publish", path);
  }
  // Syncing the directory makes the new name itself durable. If the directory cannot be opened,
  // the key is still returned.
  if (const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return key;
}

}  // namespace tavrimo::objects
