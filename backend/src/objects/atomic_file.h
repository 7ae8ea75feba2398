#pragma once
// Crash-safe file replacement: temporary file in the same directory, fsync, rename, fsync of
// the directory.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/result.h"

namespace tavrimo::objects {

struct FileIdentity {
  std::uint64_t inode = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// The identity of an open file (from fstat); nullopt when fstat fails.
std::optional<FileIdentity> IdentityOf(int fd);

/// A written but not yet published file. Destroying it without Publish() removes it.
class PendingFile {
 public:
  /// Writes `bytes` to a fresh temporary file beside `target` (creating the directory) and
  /// fsyncs it. The temporary name starts with ".tmp-", a prefix object keys may not use.
  static Result<PendingFile> Write(const std::filesystem::path& target, std::string_view bytes);

  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  /// The written file's identity (inode and modification time in nanoseconds), which the
  /// target keeps once published. Lets metadata stored beside it prove it describes it.
  const FileIdentity& identity() const { return identity_; }
  /// Renames the file over the target and fsyncs the directory.
  Status Publish();

 private:
  PendingFile(std::filesystem::path temp, std::filesystem::path target)
      : temp_(std::move(temp)), target_(std::move(target)) {}

  std::filesystem::path temp_;  // empty once published or moved from
  std::filesystem::path target_;
  FileIdentity identity_;
};

/// Writes and publishes in one step.
Status WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace tavrimo::objects
