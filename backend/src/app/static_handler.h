#pragma once
// Serves the built interface from a directory, with the single-page fallback to index.html.

#include <filesystem>

#include "http/router.h"

namespace tavrimo::app {

http::Handler MakeStaticHandler(std::filesystem::path root);

}  // namespace tavrimo::app
