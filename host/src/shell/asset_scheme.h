#pragma once
// The tavrimo:// scheme serving the embedded assets to the web view, registered secure and
// CORS-enabled (module scripts, Web Crypto, calls to the local backend). Main thread only.

#include <memory>

#include "shell/asset_set.h"
#include "shell/gtk_compat.h"

namespace tavrimo::shell {

void register_asset_scheme(WebKitWebContext* context, std::shared_ptr<const AssetSet> assets);

}  // namespace tavrimo::shell
