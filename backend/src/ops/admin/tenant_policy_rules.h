#pragma once
// The agency-wide policy an administrator saves with a plain Tenant update: each value must be
// one the rest of the server can act on (a custody mode it knows, a reminder lead it can
// schedule, an escalation chain with someone to notify, request-form questions the public form
// can ask, a letterhead and portal look within their sizes and readable colors). Fields with their
// own operations (calendar, statute pack, hold, support consent) are refused earlier by the model
// checks.

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace tavrimo::ops {

/// Ok, or InvalidArgument with the message the administrator sees.
Status CheckTenantPolicy(const nlohmann::json& input);

}  // namespace tavrimo::ops
