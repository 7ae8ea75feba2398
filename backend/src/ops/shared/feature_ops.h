#pragma once
// Registration of each workspace area's operations. Each area keeps its operations in its own
// file (routing_ops.cc, review_ops.cc, …) so that work on one area never touches another's.

#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// routeRequest, autoRouteRequest, undoAutoRoute, transitionWorkOrder, linkExternalEvidence,
/// setFileNodeFlags.
void RegisterRoutingOps(OpRegistry& registry);
/// Review decisions, suggestions and previews.
void RegisterReviewOps(OpRegistry& registry);
/// Redacted copies and their source addresses.
void RegisterRedactionOps(OpRegistry& registry);
/// Release packages, links, appeals and guest access.
void RegisterReleaseOps(OpRegistry& registry);
/// The operations the public portal reaches with the API key.
void RegisterPublicOps(OpRegistry& registry);
/// Users, devices, departments and agency settings.
void RegisterAdminOps(OpRegistry& registry);

}  // namespace tavrimo::ops
