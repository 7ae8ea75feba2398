#pragma once
// Serves the built interface from a directory, with the single-page fallback to index.html.

#include <filesystem>
#include <string>

#include "http/router.h"

namespace tavrimo::app {

/// An agency's portal sub-domain (`<slug>.<portal_base>`) gets the portal's own page wherever
/// the workspace page would be served, so a requester never downloads the staff workspace.
http::Handler MakeStaticHandler(std::filesystem::path root, std::string portal_base = {});

}  // namespace tavrimo::app
