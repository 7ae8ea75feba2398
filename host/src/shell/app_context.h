#pragma once
// The application's fixed identity and the context built once at start-up: the embedded asset
// set, the updater configuration and the window's permissions.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "shell/asset_set.h"

namespace tavrimo::shell {

inline constexpr std::string_view kProductName = "Tavrimo";
inline constexpr std::string_view kVersion = "0.0.0";
/// Names the per-user configuration and data directories.
inline constexpr std::string_view kAppId = "org.tavrimo.desktop";
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kAssetScheme = "tavrimo";
inline constexpr std::string_view kAssetOrigin = "tavrimo://localhost";

/// Configured and never started: nothing in the interface asks for an update check, and with
/// an empty public key no update could be verified or installed.
struct UpdaterConfig {
  std::string endpoint_template = "https://updates.tavrimo.example/desktop/{{ring}}/latest.json";
  std::vector<std::string> rings = {"internal", "early", "stable"};
  std::string default_ring = "stable";
  std::string public_key;  // empty: updates cannot be verified
  std::string windows_install_mode = "passive";
};

struct AppContext {
  std::shared_ptr<const AssetSet> assets;
  UpdaterConfig updater;
  /// The commands the window `main` may call.
  std::vector<std::string> window_commands;
};

/// Builds the context; fails when the asset set has no usable index.html.
Result<AppContext> build_app_context();

/// build_app_context() on a dedicated thread with an 8 MiB stack, waiting for it.
Result<AppContext> build_app_context_on_own_thread();

}  // namespace tavrimo::shell
