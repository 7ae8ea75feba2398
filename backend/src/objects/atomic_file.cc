/*
 * Replaces a file through a temporary sibling, so the target path shows either its old content or
 * the complete new one. Write fills and syncs the temporary file and returns a PendingFile that
 * owns it; Publish renames it over the target. A non-empty temp_ means the file still has to be
 * removed, which the destructor does on failure or when publishing is skipped.
 */
#include "objects/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tavrimo::objects {
namespace {

// Reads errno, so call it straight after the failing call, before a close or other cleanup can
// overwrite it.
Error Errno(const std::string& what, const std::filesystem::path& path) {
  return Error::IO(what + " " + path.string() + ": " + std::strerror(errno));
}

// An fsync of a file covers its data but not its name, so the directory entry changed by a rename
// is flushed separately.
void SyncDirectory(const std::filesystem::path& dir) {
  if (const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::optional<FileIdentity> IdentityOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  // Widened to 64 bits before scaling: 5 s and 7 ns become 5000000007.
  return FileIdentity{
      static_cast<std::uint64_t>(info.st_ino),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

Result<PendingFile> PendingFile::Write(const std::filesystem::path& target,
                                       std::string_view bytes) {
  const auto dir = target.parent_path();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Error::IO("cannot create " + dir.string() + ": " + ec.message());

  // Same directory as the target, because rename cannot cross filesystems. mkstemp replaces the
  // XXXXXX in this buffer with the name it chose.
  std::string temp = (dir / ".tmp-XXXXXX").string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Errno("cannot create a temporary file in", dir);
  // Owned from here on: any early return removes the temporary file.
  PendingFile pending(temp, target);
  // mkstemp makes the file 0600; objects are readable like any other data file.
  ::fchmod(fd, 0644);

  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const auto err = Errno("cannot write", temp);
      ::close(fd);
      return err;
    }
    // A write may take fewer bytes than asked: if 4 of 10 are accepted, the loop continues with
    // the remaining 6.
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  // Taken after the last write, so the modification time already reflects the content; the later
  // rename changes neither it nor the inode.
  const auto identity = IdentityOf(fd);
  if (::fsync(fd) != 0 || !identity) {
    const auto err = Errno("cannot sync", temp);
    ::close(fd);
    return err;
  }
  if (::close(fd) != 0) return Errno("cannot close", temp);
  pending.identity_ = *identity;
  return pending;
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : temp_(std::move(other.temp_)), target_(std::move(other.target_)), identity_(other.identity_) {
  // A moved-from path need not be empty. Without this clear, both objects could try to unlink the
  // same file.
  other.temp_.clear();
}

PendingFile::~PendingFile() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

Status PendingFile::Publish() {
  if (temp_.empty()) return Error::Internal("file already published");
  // On failure temp_ stays set, so the destructor still removes the temporary file.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return Errno("cannot rename onto", target_);
  // The temporary name is gone now; clearing it disarms the destructor and makes a second Publish
  // return an Internal error.
  temp_.clear();
  SyncDirectory(target_.parent_path());
  return Status::Ok();
}

Status WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  auto pending = PendingFile::Write(target, bytes);
  if (!pending.ok()) return pending.error();
  return pending->Publish();
}

}  // namespace tavrimo::objects
