/*
 * Registers nothing: the function ignores the registry it is given.
 */
#include "ops/feature_ops.h"

namespace tavrimo::ops {

void RegisterPublicOps(OpRegistry&) {}

}  // namespace tavrimo::ops
