/*
 * Decides whether an item passes a client's filter, in two phases. Parse() has Check() walk the
 * whole filter and refuse unsupported shapes or operators, then stores a copy; Matches() runs
 * Evaluate() over that copy for an item. Evaluate() relies on the earlier check and does not
 * repeat its tests of the filter's shape, so a filter must not reach it by another way. Entries
 * within one object all have to hold.
 */
#include "realtime/subscription_filter.h"

#include <string>

namespace tavrimo::realtime {
namespace {

using nlohmann::json;

Status Check(const json& filter, int depth) {
  // The top filter is depth 0, so eight nested and/or levels pass and a ninth is refused; this
  // also bounds the recursion of Evaluate().
  if (depth > 8) return Error::InvalidArgument("Validation error: filter nested too deeply");
  if (!filter.is_object())
    return Error::InvalidArgument("Validation error: filter must be an object");
  for (const auto& [key, value] : filter.items()) {
    if (key == "and" || key == "or") {
      if (!value.is_array()) {
        return Error::InvalidArgument("Validation error: '" + key + "' takes a list of filters");
      }
      for (const auto& part : value) {
        if (auto s = Check(part, depth + 1); !s.ok()) return s;
      }
      continue;
    }
    if (!value.is_object()) {
      return Error::InvalidArgument("Validation error: condition on '" + key +
                                    "' must be an object");
    }
    for (const auto& [op, operand] : value.items()) {
      const bool list_op = op == "in" || op == "notIn";
      if (op != "eq" && op != "ne" && !list_op) {
        return Error::InvalidArgument("Validation error: filter operator '" + op +
                                      "' is not supported");
      }
      // Lists go with in/notIn and nothing else: {"eq": ["a"]} and {"in": "a"} both fail.
      if (list_op != operand.is_array()) {
        return Error::InvalidArgument("Validation error: bad operand for '" + op + "'");
      }
    }
  }
  return Status::Ok();
}

bool Contains(const json& list, const json& value) {
  for (const auto& entry : list) {
    if (entry == value) return true;
  }
  return false;
}

bool Evaluate(const json& filter, const json& item) {
  for (const auto& [key, value] : filter.items()) {
    if (key == "and") {
      for (const auto& part : value) {
        if (!Evaluate(part, item)) return false;
      }
    } else if (key == "or") {
      // An empty `or` list passes, as an empty `and` does.
      bool any = value.empty();
      for (const auto& part : value) any = any || Evaluate(part, item);
      if (!any) return false;
    } else {
      // A missing field counts as null, so {"a": {"ne": "x"}} matches an item without a.
      const json field = item.is_object() && item.contains(key) ? item.at(key) : json(nullptr);
      for (const auto& [op, operand] : value.items()) {
        const bool ok = op == "eq"   ? field == operand
                        : op == "ne" ? field != operand
                        : op == "in" ? Contains(operand, field)
                                     : !Contains(operand, field);
        if (!ok) return false;
      }
    }
  }
  return true;
}

}  // namespace

Result<SubscriptionFilter> SubscriptionFilter::Parse(const json& filter) {
  if (filter.is_null()) return SubscriptionFilter(json::object());
  if (auto s = Check(filter, 0); !s.ok()) return s.error();
  return SubscriptionFilter(filter);
}

bool SubscriptionFilter::Matches(const json& item) const { return Evaluate(filter_, item); }

}  // namespace tavrimo::realtime
