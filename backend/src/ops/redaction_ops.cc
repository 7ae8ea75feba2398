/*
 * Passes the registry on to RegisterRedactedCopyOps, which registers the redacted-copy operations.
 */
#include "ops/feature_ops.h"
#include "ops/redacted_copy_ops.h"

namespace tavrimo::ops {

void RegisterRedactionOps(OpRegistry& registry) { RegisterRedactedCopyOps(registry); }

}  // namespace tavrimo::ops
