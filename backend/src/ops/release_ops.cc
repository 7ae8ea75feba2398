#include "ops/feature_ops.h"

namespace tavrimo::ops {

void RegisterReleaseOps(OpRegistry&) {}

}  // namespace tavrimo::ops
