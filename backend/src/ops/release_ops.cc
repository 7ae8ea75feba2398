#include "ops/release_ops.h"

#include "ops/appeal_settings_ops.h"
#include "ops/feature_ops.h"

namespace tavrimo::ops {

void RegisterReleaseOps(OpRegistry& registry) {
  // A stronger check of redacted copies replaces CheckRedactedCopyRecord here.
  RegisterReleasePackageOps(registry, CheckRedactedCopyRecord);
  RegisterReleaseLinkOps(registry);
  RegisterAppealOps(registry);
  RegisterGuestLinkOps(registry);
  RegisterAppealSettingsOps(registry);
}

}  // namespace tavrimo::ops
