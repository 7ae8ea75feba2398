#pragma once
// Creating a department's work order for a request, shared by manual and automatic routing:
// the server decides the internal due date (never the legal deadline) and the chase number.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// Business days between a work order's internal due date and the request's legal deadline.
inline constexpr int kInternalDueLeadDays = 3;

/// The legal deadline of a request: `substantiveResponseDue`, else `initialResponseDue`.
std::optional<std::string> LegalDeadline(const nlohmann::json& request);

/// The internal due date for a work order of `request`: kInternalDueLeadDays business days
/// before the last business day on or before the legal deadline, on the agency's calendar.
/// Absent when the request has no legal deadline.
Result<std::optional<std::string>> InternalDueFor(OpEnv& env, const nlohmann::json& request);

/// Ok when `request` may be sent to departments (its status is `intake` or `routed`).
Status RequireRoutable(const nlohmann::json& request);

struct RouteOrder {
  std::string dept_id;
  nlohmann::json return_spec_instructions;  // text or null
  nlohmann::json return_spec_json;          // JSON text or null
};

/// Creates the work order (status `routed`) and raises its notices. InvalidArgument when the
/// department is unknown in the agency or already has an open work order on the request.
Result<nlohmann::json> CreateRoutedWorkOrder(OpEnv& env, const nlohmann::json& request,
                                             const RouteOrder& order);

/// Every work order of a request (all pages).
Result<std::vector<nlohmann::json>> WorkOrdersOf(OpEnv& env, const std::string& request_id);

}  // namespace tavrimo::ops
