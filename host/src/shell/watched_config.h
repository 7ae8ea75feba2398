#pragma once
// `watched-folder.json` in the per-user configuration directory: {"path":"<folder>"} or
// {"path":null}. Every command that needs the folder reads the file again; nothing is cached.
// Safe to call from any thread (no shared state), but only the main thread does.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::shell {

/// $XDG_CONFIG_HOME (when set and absolute) or $HOME/.config, joined with `app_id`.
Result<std::filesystem::path> user_config_dir(std::string_view app_id);

class WatchedConfig {
 public:
  using DirSource = std::function<Result<std::filesystem::path>()>;
  explicit WatchedConfig(DirSource config_dir) : config_dir_(std::move(config_dir)) {}

  /// The file's path; creates the directory and its parents (0777 before the umask).
  /// Failures: "no app config dir: <reason>" or the system's error text.
  Result<std::filesystem::path> path() const;

  /// The configured folder; any failure (no directory, no file, unreadable, not JSON, empty
  /// text) reads as nothing.
  std::optional<std::string> read() const;

  /// Replaces the whole file (written beside it, then renamed over it, so a crash never leaves
  /// half a file). Failure: the system's error text.
  Status write(const std::optional<std::string>& folder) const;

 private:
  DirSource config_dir_;
};

/// The compact JSON text stored for `folder`.
std::string encode_watched_config(const std::optional<std::string>& folder);
/// The folder read from a stored text; unusable text or an empty folder reads as nothing.
std::optional<std::string> decode_watched_config(std::string_view text);

}  // namespace tavrimo::shell
