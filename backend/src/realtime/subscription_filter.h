#pragma once
// The `filter` variable of a model subscription (ModelSubscription<Record>FilterInput):
// `and` / `or` lists of filters, and field conditions with `eq`, `ne`, `in`, `notIn`.
// An absent or null filter matches everything.

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace tavrimo::realtime {

class SubscriptionFilter {
 public:
  /// Checks the filter once, at subscription time. kInvalidArgument names what is unsupported.
  static Result<SubscriptionFilter> Parse(const nlohmann::json& filter);

  bool Matches(const nlohmann::json& item) const;

 private:
  explicit SubscriptionFilter(nlohmann::json filter) : filter_(std::move(filter)) {}
  nlohmann::json filter_;
};

}  // namespace tavrimo::realtime
