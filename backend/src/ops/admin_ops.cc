#include "ops/feature_ops.h"

namespace tavrimo::ops {

void RegisterAdminOps(OpRegistry&) {}

}  // namespace tavrimo::ops
