/*
 * Registers the routing area's operations by passing one registry through three narrower
 * registration functions.
 */
#include "ops/feature_ops.h"
#include "ops/route_ops.h"

namespace tavrimo::ops {

void RegisterRoutingOps(OpRegistry& registry) {
  RegisterRouteOps(registry);
  RegisterWorkOrderOps(registry);
  RegisterDepartmentFileOps(registry);
}

}  // namespace tavrimo::ops
