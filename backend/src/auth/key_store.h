#pragma once
// The user pool's long-lived keys, kept in <data>/keys/ (directory 0700, files 0600): the RS256
// token signing key and the key that encrypts authenticator seeds at rest. Both are created on
// first start; later starts (and other processes sharing the data directory) read them back.

#include <filesystem>
#include <string>

#include "auth/jwt.h"
#include "core/result.h"

namespace tavrimo::auth {

struct PoolKeys {
  RsaKey signing_key;
  std::string seed_key;  // 32 raw bytes for SecretBox
};

/// Loads the keys from `data_dir`/keys, creating any that are missing. A file that exists but
/// cannot be read or parsed is an error (never silently replaced: tokens and seeds depend on it).
Result<PoolKeys> LoadOrCreatePoolKeys(const std::filesystem::path& data_dir);

}  // namespace tavrimo::auth
