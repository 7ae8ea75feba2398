#include "ops/feature_ops.h"

namespace tavrimo::ops {

void RegisterReviewOps(OpRegistry&) {}

}  // namespace tavrimo::ops
