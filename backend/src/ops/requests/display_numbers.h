#pragma once
// Request numbers. Every way a request comes in (portal, desk, import, e-mail intake) numbers
// it from one counter per agency and year, as "REQ-<year>-<n + 100>" with at least four digits
// (n = 1 gives REQ-2026-0101), and within the transaction that stores it. A number is never
// handed out twice: the counter skips numbers already held (an import may have brought one in),
// and the store's unique index on the number is the last word.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"
#include "ops/shared/op_registry.h"
#include "store/model_store.h"

namespace tavrimo::ops {

/// The longest request number accepted, from staff or from the public look-up.
inline constexpr std::size_t kMaxDisplayIdLength = 40;

/// The display id of counter value `n` in `year`.
std::string RequestDisplayId(std::string_view year, std::int64_t n);

/// Draws the next counter value of agency `tenant_id` for `year` (four digits) whose display id
/// no request of the agency holds. Runs in the caller's transaction.
Result<std::int64_t> DrawRequestNumber(store::ModelStore& models, const std::string& tenant_id,
                                       const std::string& year);

/// Sets `fields["displayId"]` for a new request of the caller's agency: a number the caller
/// brought (trimmed; refused when too long, not plain text, or already held by another request
/// of the agency), else a new one drawn for the year of `arrivalAt` in the agency's zone (the
/// server's year when there is no arrival).
Status AssignDisplayId(OpEnv& env, nlohmann::json& fields);

}  // namespace tavrimo::ops
