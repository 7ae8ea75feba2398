#pragma once
// One call that opens everything the object feature needs from the data directory: the
// signing key (created on first start) in DATA/keys/, the store under DATA/objects/, and the
// presigner. The data service keeps `presigner` to issue URLs (getFileUploadUrl and the
// download operations); the app mounts MakeObjectHandler(store, presigner, …) on "/objects/".

#include <filesystem>
#include <memory>
#include <string>

#include "core/result.h"
#include "objects/object_http.h"
#include "objects/object_store.h"
#include "objects/presign.h"

namespace tavrimo::objects {

struct ObjectServiceConfig {
  std::filesystem::path data_dir;
  /// Origin of this backend as browsers reach it, e.g. "http://127.0.0.1:8787".
  std::string public_base_url;
  std::uint64_t max_object_bytes = kDefaultMaxObjectBytes;
};

struct ObjectService {
  std::shared_ptr<ObjectStore> store;
  std::shared_ptr<const Presigner> presigner;
};

Result<ObjectService> OpenObjectService(const ObjectServiceConfig& config);

}  // namespace tavrimo::objects
