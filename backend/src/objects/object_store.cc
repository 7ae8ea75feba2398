/*
 * Keeps each object as two files, the bytes and a JSON metadata document, with the bytes as the
 * authority. Put, Open and Delete validate the names before building a path; Stat and Read both go
 * through Open. Put records the inode and modification time of the bytes file in the metadata, and
 * Open uses the metadata only when they match the file it has opened. Otherwise it hashes the
 * bytes again.
 */
#include "objects/object_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "objects/atomic_file.h"
#include "objects/encoding.h"
#include "objects/object_key.h"

namespace tavrimo::objects {
namespace {

using nlohmann::json;

constexpr std::string_view kDefaultContentType = "application/octet-stream";

Status ValidateName(std::string_view tenant_id, std::string_view key) {
  if (auto s = ValidateTenantId(tenant_id); !s.ok()) return s;
  return ValidateObjectKey(key);
}

// Closes the descriptor on every return from Open, error or not. It is created only after the
// check for a negative descriptor.
struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

// Reads until read() answers 0. The size hint only reserves memory, so a file longer or shorter
// than the hint is still read to its end.
Status ReadFd(int fd, std::uint64_t size_hint, std::string& out) {
  out.clear();
  out.reserve(static_cast<std::size_t>(size_hint));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return Status::Ok();
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::IO(std::string("cannot read object: ") + std::strerror(errno));
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

// An empty file yields an empty string: inserting no characters sets the fail bit on `out`, not on
// `in`, which is why only in.bad() is tested.
Result<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error::IO("cannot open " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return Error::IO("cannot read " + path.string());
  return out.str();
}

}  // namespace

ObjectStore::ObjectStore(const std::filesystem::path& data_dir)
    : objects_root_(data_dir / "objects"), meta_root_(data_dir / "objects-meta") {}

std::filesystem::path ObjectStore::BytesPath(std::string_view tenant_id,
                                             std::string_view key) const {
  return objects_root_ / tenant_id / key;
}

std::filesystem::path ObjectStore::MetaPath(std::string_view tenant_id,
                                            std::string_view key) const {
  auto path = meta_root_ / tenant_id / key;
  // The suffix is appended, not swapped for the extension, so "a.pdf" and "a.txt" get "a.pdf.json"
  // and "a.txt.json" and do not share metadata.
  path += ".json";
  return path;
}

Result<ObjectInfo> ObjectStore::Put(std::string_view tenant_id, std::string_view key,
                                    std::string_view bytes, std::string_view content_type) {
  if (auto s = ValidateName(tenant_id, key); !s.ok()) return s.error();
  ObjectInfo info;
  info.tenant_id = tenant_id;
  info.key = key;
  info.size = bytes.size();
  info.content_hash = HexEncode(Sha256(bytes));
  info.content_type =
      content_type.empty() ? std::string(kDefaultContentType) : std::string(content_type);

  // The pending file must exist before the metadata is built, because its inode and modification
  // time go into that document. The later rename keeps both.
  auto data = PendingFile::Write(BytesPath(tenant_id, key), bytes);
  if (!data.ok()) return data.error();
  // The metadata names the identity the bytes will have, so a crash between the two renames
  // (or a file replaced by hand) leaves metadata that Open recognises as not belonging to
  // the bytes on disk.
  const json meta = {{"v", 1},
                     {"size", info.size},
                     {"contentHash", info.content_hash},
                     {"contentType", info.content_type},
                     {"inode", data->identity().inode},
                     {"mtimeNs", data->identity().mtime_ns}};
  if (auto s = WriteFileAtomically(MetaPath(tenant_id, key), meta.dump()); !s.ok()) {
    return s.error();
  }
  // Until this step readers still open the old bytes. The new metadata does not match them, so
  // Open hashes the old bytes and still gives a correct answer.
  if (auto s = data->Publish(); !s.ok()) return s.error();
  return info;
}

Result<ObjectInfo> ObjectStore::Open(std::string_view tenant_id, std::string_view key,
                                     std::string* bytes) const {
  if (auto s = ValidateName(tenant_id, key); !s.ok()) return s.error();
  const auto bytes_path = BytesPath(tenant_id, key);
  // The bytes are read through this descriptor, so a Put that renames a new file over the path
  // does not change what this call sees.
  const int fd = ::open(bytes_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR arises when a parent segment is itself an object, as for key "a/b" when "a" is a
    // file.
    if (errno == ENOENT || errno == ENOTDIR || errno == EISDIR) {
      return Error::NotFound("The specified key does not exist.");
    }
    return Error::IO("cannot open " + bytes_path.string() + ": " + std::strerror(errno));
  }
  const FileCloser closer{fd};
  struct stat file {};
  const auto identity = IdentityOf(fd);
  // A directory can be opened read-only, so asking for key "a" when only "a/b" is stored gets this
  // far and is turned away by the S_ISREG test.
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || !identity) {
    return Error::NotFound("The specified key does not exist.");
  }
  ObjectInfo info;
  info.tenant_id = tenant_id;
  info.key = key;
  info.size = static_cast<std::uint64_t>(file.st_size);

  bool meta_matches = false;
  if (auto text = ReadWholeFile(MetaPath(tenant_id, key)); text.ok()) {
    // Text that does not parse gives a discarded value, for which is_object() is false, so broken
    // metadata leads to hashing instead of an error.
    const json meta = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    meta_matches = meta.is_object() && meta.value("inode", std::uint64_t{0}) == identity->inode &&
                   meta.value("mtimeNs", std::int64_t{0}) == identity->mtime_ns &&
                   meta.value("size", std::uint64_t{0}) == info.size &&
                   meta.value("contentHash", "").size() == 64;
    if (meta_matches) {
      info.content_hash = meta.value("contentHash", "");
      info.content_type = meta.value("contentType", std::string(kDefaultContentType));
    }
  }
  // With matching metadata, Stat returns without reading the bytes. Without it, each call reads
  // and hashes the whole file, since nothing is written back here.
  if (!meta_matches || bytes != nullptr) {
    std::string content;
    if (auto s = ReadFd(fd, info.size, content); !s.ok()) return s.error();
    if (!meta_matches) {
      // No usable metadata (written by hand, or a crash between the renames of a Put):
      // derive it from the bytes themselves.
      info.size = content.size();
      info.content_hash = HexEncode(Sha256(content));
      info.content_type = kDefaultContentType;
    }
    if (bytes != nullptr) *bytes = std::move(content);
  }
  return info;
}

Result<ObjectInfo> ObjectStore::Stat(std::string_view tenant_id, std::string_view key) const {
  return Open(tenant_id, key, nullptr);
}

Result<StoredObject> ObjectStore::Read(std::string_view tenant_id, std::string_view key) const {
  StoredObject object;
  auto info = Open(tenant_id, key, &object.bytes);
  if (!info.ok()) return info.error();
  object.info = *std::move(info);
  return object;
}

// Bytes go first: once they are gone Open answers kNotFound, even if removing the metadata then
// fails. remove() reports no error for a missing file, so a repeated Delete succeeds.
Status ObjectStore::Delete(std::string_view tenant_id, std::string_view key) {
  if (auto s = ValidateName(tenant_id, key); !s.ok()) return s;
  std::error_code ec;
  std::filesystem::remove(BytesPath(tenant_id, key), ec);
  if (ec) return Error::IO("cannot remove object: " + ec.message());
  std::filesystem::remove(MetaPath(tenant_id, key), ec);
  if (ec) return Error::IO("cannot remove object metadata: " + ec.message());
  return Status::Ok();
}

}  // namespace tavrimo::objects
