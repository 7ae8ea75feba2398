#pragma once
// The content types a reviewer may preview: a fixed set plus the agency's own extra types
// (Tenant.supportedPreviewTypesJson). The interface keeps the same list for its file gate.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tavrimo::ops {

/// The type part of a content type: before any ";", trimmed, lower case.
std::string BareContentType(std::string_view content_type);

/// True when `content_type` (any letter case, parameters ignored) is one of the built-in preview
/// types or one of the extra types of `tenant` (its stored record). The extra types are a JSON
/// text holding a list of texts or an object with a `types` list; anything else adds none.
bool IsPreviewType(std::string_view content_type, const nlohmann::json& tenant);

}  // namespace tavrimo::ops
