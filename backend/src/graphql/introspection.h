#pragma once
// The data client's "model introspection" document, generated from the schema: models with
// their fields, key attributes and relations, non-model types, and the custom queries and
// mutations with their arguments. The client builds every request document from it.

#include <nlohmann/json.hpp>

#include "graphql/schema.h"

namespace tavrimo::graphql {

nlohmann::json ModelIntrospection(const Schema& schema);

}  // namespace tavrimo::graphql
