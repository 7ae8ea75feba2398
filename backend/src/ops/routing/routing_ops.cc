/*
 * Registers the routing area's operations by passing one registry to three registration functions.
 */
#include "ops/routing/route_ops.h"
#include "ops/shared/feature_ops.h"

namespace tavrimo::ops {

void RegisterRoutingOps(OpRegistry& registry) {
  RegisterRouteOps(registry);
  RegisterWorkOrderOps(registry);
  RegisterDepartmentFileOps(registry);
}

}  // namespace tavrimo::ops
