#include "ops/feature_ops.h"
#include "ops/request_assignment.h"
#include "ops/route_ops.h"

namespace tavrimo::ops {

void RegisterRoutingOps(OpRegistry& registry) {
  RegisterRouteOps(registry);
  RegisterWorkOrderOps(registry);
  RegisterDepartmentFileOps(registry);
  RegisterAssignmentOps(registry);
}

}  // namespace tavrimo::ops
