/*
 * Builds the store and the presigner from one config. The signing key comes first, so when it
 * cannot be loaded the call ends before either of them exists.
 */
#include "objects/object_service.h"

#include "objects/signing_key.h"

namespace tavrimo::objects {

Result<ObjectService> OpenObjectService(const ObjectServiceConfig& config) {
  auto secret = LoadOrCreateSigningKey(config.data_dir / "keys" / kSigningKeyFile);
  if (!secret.ok()) return secret.error();
  ObjectService service;
  service.store = std::make_shared<ObjectStore>(config.data_dir);
  service.presigner = std::make_shared<const Presigner>(*std::move(secret), config.public_base_url,
                                                        config.max_object_bytes);
  return service;
}

}  // namespace tavrimo::objects
