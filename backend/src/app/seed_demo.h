#pragma once
// `seed-demo`: a demo agency with departments, one member of every role, requesters, requests
// in every state with plausible clock data, work orders, events and fees. The data is the same
// on every run (fixed ids, names and offsets); dates are laid out relative to the day it runs.

#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"

namespace tavrimo::app {

/// Seeds DATA and answers the text to print: sign-in names with roles (and the password when
/// one was generated). Refuses a data directory that already holds the demo agency.
Result<std::string> SeedDemo(const std::filesystem::path& data_dir,
                             const std::optional<std::string>& password);

}  // namespace tavrimo::app
