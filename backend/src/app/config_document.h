#pragma once
// The interface's configuration document (outputs format, version "1"): where the data API and
// the user pool are, the public client's API key, and the model introspection.

#include <nlohmann/json.hpp>
#include <string>

#include "graphql/schema.h"

namespace tavrimo::app {

/// `base_url` is the backend's origin as the interface reaches it ("http://127.0.0.1:8787").
nlohmann::json BuildConfigDocument(const graphql::Schema& schema, const std::string& base_url,
                                   const std::string& api_key);

}  // namespace tavrimo::app
