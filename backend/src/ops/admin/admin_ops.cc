/*
 * Gathers the registration of the administration operations in one call, handing the same registry
 * to each group.
 */
#include "ops/admin/admin_support.h"
#include "ops/shared/feature_ops.h"

namespace tavrimo::ops {

void RegisterAdminOps(OpRegistry& registry) {
  RegisterMemberOps(registry);
  RegisterDeviceOps(registry);
  RegisterAgencyOps(registry);
  RegisterCalendarOps(registry);
  RegisterBrandingOps(registry);
}

}  // namespace tavrimo::ops
