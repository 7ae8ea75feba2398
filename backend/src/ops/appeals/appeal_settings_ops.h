#pragma once
// The agency's appeal settings: where the copies of appeals and their decisions that the law
// requires go (the state's open-government committee).

#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// setStateCopyAddress.
void RegisterAppealSettingsOps(OpRegistry& registry);

}  // namespace tavrimo::ops
