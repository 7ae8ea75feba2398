#include "ops/feature_ops.h"

namespace tavrimo::ops {

void RegisterRoutingOps(OpRegistry&) {}

}  // namespace tavrimo::ops
