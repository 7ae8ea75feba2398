#pragma once
// The routing area's shared settings (its operations are registered from ops/registrations.cc).

#include <chrono>

#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// How long after an automatic routing the officer may still take it back. The screen offers
/// Undo for 25 seconds; the server allows a little more for a slow network.
inline constexpr std::chrono::seconds kAutoRouteUndoWindow{120};

}  // namespace tavrimo::ops
