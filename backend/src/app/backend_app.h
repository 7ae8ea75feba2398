#pragma once
// Wires the backend's routes together for `serve`.

#include <filesystem>
#include <memory>

#include "http/router.h"

namespace tavrimo::app {

struct BackendOptions {
  std::filesystem::path data_dir;
  std::filesystem::path ui_dir;  // built interface; empty → no static serving
};

/// Builds the router: health check, then the static interface as the fallback.
std::shared_ptr<http::Router> BuildRouter(const BackendOptions& options);

}  // namespace tavrimo::app
