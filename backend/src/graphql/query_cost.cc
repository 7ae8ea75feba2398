/*
 * Estimates the work of a selection by walking it alongside the schema. Each field adds the number
 * of records it is read for, and a field that takes a limit multiplies that number for everything
 * below it. Sums and products stop at the largest 64-bit value, so a huge query cannot wrap round
 * to a small cost.
 */
#include "graphql/query_cost.h"

#include <algorithm>
#include <limits>

namespace tavrimo::graphql {
namespace {

using json = nlohmann::json;

constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

std::uint64_t Multiply(std::uint64_t a, std::uint64_t b) {
  // Dividing finds the overflow before it happens; the zero test protects the division.
  if (a != 0 && b > kSaturated / a) return kSaturated;
  return a * b;
}

std::uint64_t Add(std::uint64_t a, std::uint64_t b) {
  return b > kSaturated - a ? kSaturated : a + b;
}

// Looks at the schema, not the query, so a list queried without a limit is still charged a default
// page.
bool TakesLimit(const FieldDefinition& definition) {
  return std::any_of(definition.arguments.begin(), definition.arguments.end(),
                     [](const InputValueDefinition& a) { return a.name == "limit"; });
}

/// The page size a field asks for: its `limit` (literal or variable) within the store's bounds.
std::uint64_t PageSize(const Field& field, const json& variables, const CostLimits& limits) {
  for (const auto& argument : field.arguments) {
    if (argument.name != "limit") continue;
    json value;
    if (argument.value.kind == Value::Kind::kVariable) {
      auto it = variables.find(argument.value.text);
      if (it != variables.end()) value = *it;
    } else if (argument.value.kind == Value::Kind::kInt) {
      value = json::parse(argument.value.text, nullptr, /*allow_exceptions=*/false);
    }
    // A missing or non-integer variable ends here and counts as the default page.
    if (!value.is_number_integer()) break;
    const auto asked = value.get<std::int64_t>();
    if (asked <= 0) break;  // the store reads a non-positive limit as the default page
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(asked), limits.max_page_size);
  }
  return limits.default_page_size;
}

std::uint64_t Cost(const Schema& schema, const TypeDefinition& type,
                   const std::vector<Field>& selections, std::uint64_t records,
                   const json& variables, const CostLimits& limits) {
  std::uint64_t total = 0;
  for (const auto& field : selections) {
    total = Add(total, records);
    if (field.selections.empty()) continue;
    const FieldDefinition* definition = type.FindField(field.name);
    if (definition == nullptr) continue;  // validation reports it
    const TypeDefinition* child = schema.FindType(definition->type.name);
    if (child == nullptr) continue;
    // With limits high enough, a(limit: 10) { id b(limit: 5) { id } } costs 1 for a, 10 for its
    // id, 10 for b and 10 * 5 for the inner id, 71 in all. A field without a limit argument passes
    // records on unchanged.
    const std::uint64_t below = TakesLimit(*definition)
                                    ? Multiply(std::min(records, limits.max_related_lists),
                                               PageSize(field, variables, limits))
                                    : records;
    total = Add(total, Cost(schema, *child, field.selections, below, variables, limits));
    if (total == kSaturated) break;
  }
  return total;
}

}  // namespace

std::uint64_t EstimateCost(const Schema& schema, const TypeDefinition& type,
                           const std::vector<Field>& selections, const json& variables,
                           const CostLimits& limits) {
  return Cost(schema, type, selections, 1, variables, limits);
}

}  // namespace tavrimo::graphql
