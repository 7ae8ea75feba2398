/*
 * Registers the member, device, agency, calendar and branding operations on one registry in a
 * single call.
 */
#include "ops/admin_support.h"
#include "ops/feature_ops.h"

namespace tavrimo::ops {

void RegisterAdminOps(OpRegistry& registry) {
  RegisterMemberOps(registry);
  RegisterDeviceOps(registry);
  RegisterAgencyOps(registry);
  RegisterCalendarOps(registry);
  RegisterBrandingOps(registry);
}

}  // namespace tavrimo::ops
