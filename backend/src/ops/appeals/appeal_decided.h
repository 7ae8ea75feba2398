#pragma once
// What deciding an appeal does beyond the appeal itself, whoever decides it (staff on the
// appeals screen, or an outside appeals officer through a guest link): the request answers as
// the decision says, and the requester is e-mailed the decision with its reasons, once.

#include <nlohmann/json.hpp>
#include <string>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// Whether `after` (the stored appeal) is decided and `before` (as it was) was not.
bool NewlyDecided(const nlohmann::json& before, const nlohmann::json& after);

/// For an appeal of the caller's agency newly decided: the request's answer (an affirmed
/// appeal closes it; one decided for the requester leaves it answered, a corrected release to
/// follow) and the requester's e-mail of the decision, keyed by the appeal. `base_url`: the
/// public address for the status link (empty → the object store's public origin).
Status NoteAppealDecided(OpEnv& env, const nlohmann::json& appeal, const std::string& base_url);

}  // namespace tavrimo::ops
