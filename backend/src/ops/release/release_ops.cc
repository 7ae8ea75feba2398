#include "ops/release/release_ops.h"

#include "ops/appeals/appeal_settings_ops.h"
#include "ops/redaction/redacted_copy_ops.h"
#include "ops/shared/feature_ops.h"

namespace tavrimo::ops {

void RegisterReleaseOps(OpRegistry& registry) {
  // Every redacted copy is verified again from its stored bytes at each assembly.
  RegisterReleasePackageOps(registry, VerifyStoredRedactedCopy);
  RegisterReleaseLinkOps(registry);
  RegisterAppealOps(registry);
  RegisterGuestLinkOps(registry);
  RegisterAppealSettingsOps(registry);
}

}  // namespace tavrimo::ops
