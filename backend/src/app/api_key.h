#pragma once
// The public client's API key, kept in DATA/keys/api-key (created on first use). It is not a
// secret from anyone who loads the public portal — it only marks calls as the public client,
// which may reach the public operations and nothing else.

#include <filesystem>
#include <string>

#include "core/result.h"

namespace tavrimo::app {

Result<std::string> LoadOrCreateApiKey(const std::filesystem::path& data_dir);

}  // namespace tavrimo::app
