#pragma once
// The rules of a reviewer's decision about a file: who may make it, which moves the file state
// machine allows, and what each decision must carry (reasons to withhold, a clean virus scan
// before release, no removal under legal hold, a reused decision that really matches).

#include <nlohmann/json.hpp>
#include <string>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// Whether the review state machine has the move `from` → `to` (either spelling of a state).
bool IsFileDecisionMove(std::string_view from, std::string_view to);

/// Ok when the caller may move files at all: a reviewer or the records officer, or the uploader
/// taking back their own upload whose bytes never arrived. Checked before the file's state so
/// that a weaker role learns nothing about it.
Status CheckMayMoveFile(OpEnv& env, const nlohmann::json& file, const std::string& to);

/// Ok when the caller may move `file` from `from` to `to` with `args` (transitionFileNode's
/// `exemptions`, `adoptedFrom`, `otherReason`); the reason otherwise.
Status CheckFileDecision(OpEnv& env, const nlohmann::json& file, const std::string& from,
                         const std::string& to, const nlohmann::json& args);

}  // namespace tavrimo::ops
