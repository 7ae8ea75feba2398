#pragma once
// The secret that signs presigned object URLs. It lives in DATA/keys/ (directory 0700, file
// 0600), is created with 32 random bytes on first start and read on every later start, so
// URLs stay valid across restarts. Deleting the file invalidates every outstanding URL.

#include <filesystem>
#include <string>

#include "core/result.h"

namespace tavrimo::objects {

/// File name of the object-URL signing key inside DATA/keys/.
inline constexpr const char* kSigningKeyFile = "object-url-signing.key";

/// Reads the key at `path` (hex text), or creates it when absent. Safe when two processes
/// start at once: creation publishes the file with link(2), so exactly one key wins.
/// Answers the raw key bytes. A key file that is not 64 hex digits is an error, never replaced.
Result<std::string> LoadOrCreateSigningKey(const std::filesystem::path& path);

}  // namespace tavrimo::objects
