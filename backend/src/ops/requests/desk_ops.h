#pragma once
// The operations behind the desk screens (request detail and intake): legal holds, letters,
// AI intake drafts and text recognition of scanned intake files.

#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// Registers setRequestLegalHold.
void RegisterHoldOps(OpRegistry& registry);
/// Registers sendLetter.
void RegisterLetterOps(OpRegistry& registry);
/// Registers extractIntakeDraft, confirmIntakeDraft and dismissIntakeDraft.
void RegisterIntakeDraftOps(OpRegistry& registry);
/// Registers getIntakeOcrUploadUrl and ocrIntakeArtifact.
void RegisterIntakeOcrOps(OpRegistry& registry);

/// All of the above.
void RegisterDeskOps(OpRegistry& registry);

}  // namespace tavrimo::ops
