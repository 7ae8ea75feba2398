/*
 * Loads the pool's two key files, making any that are missing. New content is written in full to a
 * temporary file and then linked to its final name, so a reader cannot find a half-written key
 * under that name. When several processes start together, one link succeeds; the others drop the
 * key they made and read the winner's file.
 */
#include "auth/key_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "auth/secrets.h"

namespace tavrimo::auth {
namespace {

constexpr const char* kSigningKeyFile = "user-pool-signing.pem";
constexpr const char* kSeedKeyFile = "totp-seed.key";

Result<std::string> ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error::IO("cannot read " + file.string());
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

/// Writes `content` to `file` only if it does not exist yet, with mode 0600. Answers false when
/// another process created it first (the caller then reads that one).
Result<bool> CreateExclusive(const std::filesystem::path& file, const std::string& content) {
  // The temporary file sits in the same directory because a hard link cannot cross file systems.
  // The random part of its name keeps concurrent writers apart.
  const std::filesystem::path temp =
      file.parent_path() / ("." + file.filename().string() + "." + RandomToken(6) + ".tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Error::IO("cannot create " + temp.string() + ": " + std::strerror(errno));
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(temp.c_str());
      return Error::IO("cannot write " + temp.string());
    }
    // write() may accept fewer bytes than asked, so the loop continues from where it stopped; an
    // interrupted call is simply repeated.
    written += static_cast<std::size_t>(n);
  }
  // Syncing comes before linking, so the final name isn't given to content that has yet to reach
  // the disk.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) {
    ::unlink(temp.c_str());
    return Error::IO("cannot sync " + temp.string());
  }
  // link() refuses to replace an existing file, so a concurrent first start keeps one key.
  const int linked = ::link(temp.c_str(), file.c_str());
  // Saved at once, because the unlink() below may overwrite errno.
  const int link_errno = errno;
  ::unlink(temp.c_str());
  if (linked == 0) return true;
  if (link_errno == EEXIST) return false;
  return Error::IO("cannot install " + file.string() + ": " + std::strerror(link_errno));
}

// `make` runs only when the file is absent. If another process installs the file in the meantime,
// CreateExclusive answers false and control falls through to reading that file.
Result<std::string> LoadOrCreate(const std::filesystem::path& file,
                                 const std::function<Result<std::string>()>& make) {
  if (!std::filesystem::exists(file)) {
    auto content = make();
    if (!content) return content.error();
    auto created = CreateExclusive(file, *content);
    if (!created) return created.error();
    if (*created) return std::move(content).value();
  }
  return ReadWhole(file);
}

}  // namespace

Result<PoolKeys> LoadOrCreatePoolKeys(const std::filesystem::path& data_dir) {
  const auto dir = data_dir / "keys";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Error::IO("cannot create " + dir.string() + ": " + ec.message());
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);

  auto pem = LoadOrCreate(dir / kSigningKeyFile, []() -> Result<std::string> {
    auto key = RsaKey::Generate(2048);
    if (!key) return key.error();
    return key->PrivatePem();
  });
  if (!pem) return pem.error();
  // A newly made key is parsed back from its PEM as well, so first and later starts take the same
  // path.
  auto signing = RsaKey::FromPrivatePem(*pem);
  if (!signing) return signing.error();

  auto seed_key = LoadOrCreate(
      dir / kSeedKeyFile, []() -> Result<std::string> { return RandomBytes(SecretBox::kKeySize); });
  if (!seed_key) return seed_key.error();
  // ReadWhole accepts content of any length, so a shortened file, say 31 bytes, is caught here.
  if (seed_key->size() != SecretBox::kKeySize) {
    return Error::InvalidArgument("seed key file has the wrong size");
  }
  return PoolKeys{std::move(signing).value(), std::move(seed_key).value()};
}

}  // namespace tavrimo::auth
