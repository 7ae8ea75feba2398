#pragma once
// The routing area's operations, registered from routing_ops.cc.

#include <chrono>

#include "ops/op_registry.h"

namespace tavrimo::ops {

/// How long after an automatic routing the officer may still take it back. The screen offers
/// Undo for 25 seconds; the server allows a little more for a slow network.
inline constexpr std::chrono::seconds kAutoRouteUndoWindow{120};

/// routeRequest, autoRouteRequest, undoAutoRoute, and assignRequest (claim a live request, or
/// hand it on to another active member who may route requests).
void RegisterRouteOps(OpRegistry& registry);
/// transitionWorkOrder.
void RegisterWorkOrderOps(OpRegistry& registry);
/// setFileNodeFlags, linkExternalEvidence.
void RegisterDepartmentFileOps(OpRegistry& registry);

}  // namespace tavrimo::ops
