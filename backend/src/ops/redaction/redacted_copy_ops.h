#pragma once
// createRedactedArtifact, getRedactionSourceUrl and recoverOrphanedRedactionLock.

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// The state of a copy that was named but not yet verified and paired. Nothing lists it as
/// releasable or reviewable, and no review move applies to it.
inline constexpr const char* kRedactionPendingState = "redaction_pending";

/// Ok when `node` may be blacked out now: decided `needs_redaction` (or a `redacted` copy being
/// blacked out again), not discarded, withheld, held or already paired, and readable (scan).
Status CheckRedactable(const nlohmann::json& node);

/// The release check of a blacked-out copy (a RedactedCopyCheck): besides naming its original,
/// the copy's stored bytes must still have the SHA-256 recorded for it, must pass
/// redaction::VerifyRedactedCopy and, for a PDF, must be the server's own rebuild from page
/// pictures (redaction::CheckPicturePdfForm). Runs at every package assembly, so a copy whose bytes
/// were replaced, or that a stricter verifier now refuses, never leaves the agency.
Status VerifyStoredRedactedCopy(OpEnv& env, StoredObjectReader* stored,
                                const nlohmann::json& redacted_copy);

}  // namespace tavrimo::ops
