#pragma once
// Personal-information and exemption suggestions on a file, computed on this server from the
// file's extracted text, and the decision that closes any suggestion.

#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// createPiiSuggestion, createExemptionSuggestion, decideSuggestion.
void RegisterSuggestionOps(OpRegistry& registry);

}  // namespace tavrimo::ops
