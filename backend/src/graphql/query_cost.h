#pragma once
// What an operation may cost before it runs. Aliases let one small document ask for the same
// list many times over; without a bound, any member (even read-only) could make the server
// build an answer of hundreds of megabytes. The estimate counts the values an answer can hold:
// every selected field once per record it is read for, where a field that answers a page (one
// that takes a `limit`) multiplies what is selected below it by the page size it asks for.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "graphql/ast.h"
#include "graphql/schema.h"

namespace tavrimo::graphql {

struct CostLimits {
  std::uint64_t default_page_size = 100;  // a list without `limit`
  std::uint64_t max_page_size = 1000;     // larger limits are cut to this by the store
  /// Related lists read per request at most (the executor refuses more), so a list below a
  /// list is paid for at most this many times, however many records sit above it.
  std::uint64_t max_related_lists = 200;
};

/// The most values the answer to `selections` on `type` can hold. Saturates instead of
/// overflowing. `variables` are the operation's coerced variables (for `limit: $n`).
std::uint64_t EstimateCost(const Schema& schema, const TypeDefinition& type,
                           const std::vector<Field>& selections, const nlohmann::json& variables,
                           const CostLimits& limits = {});

}  // namespace tavrimo::graphql
