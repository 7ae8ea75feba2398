#pragma once
// A tiny reader for the subscription documents clients send in `start`, e.g.
//   subscription($filter: ModelSubscriptionDeskEventFilterInput) {
//     onCreateDeskEvent(filter: $filter) { type occurredAt deepLink }
//   }
// It finds the one root field and the names selected directly under it, which is all the
// realtime hub needs to shape each delivered item. Nested selections are kept whole; fragments
// and documents with more than one operation are refused.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tavrimo::realtime {

struct SelectedField {
  std::string response_key;  // alias when given, else the field name
  std::string name;
};

struct SubscriptionDocument {
  std::string root_field;         // e.g. "onCreateDeskEvent"
  std::string root_response_key;  // alias of the root field, or its name
  std::vector<SelectedField> fields;
};

/// kInvalidArgument with a message for the client when the text is not one subscription
/// operation with one root field and a non-empty selection.
Result<SubscriptionDocument> ParseSubscriptionDocument(std::string_view text);

/// The item as the client asked for it: only the selected fields (by response key),
/// null where the item has no value; `__typename` answers `type_name`.
nlohmann::json ApplySelection(const std::vector<SelectedField>& fields, const nlohmann::json& item,
                              std::string_view type_name);

}  // namespace tavrimo::realtime
