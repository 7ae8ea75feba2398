#include "ops/feature_ops.h"

namespace tavrimo::ops {

void RegisterRedactionOps(OpRegistry&) {}

}  // namespace tavrimo::ops
