#pragma once
// GET /portal/challenge: a fresh proof-of-work challenge for the public request form's widget.
// Open to anyone (the form is), limited per client address.

#include <memory>

#include "http/router.h"
#include "portal/proof_of_work.h"
#include "portal/public_gate.h"

namespace tavrimo::portal {

inline constexpr const char* kChallengePath = "/portal/challenge";

/// `gate` must outlive the handler.
http::Handler MakeChallengeHandler(std::shared_ptr<ProofOfWork> puzzles, PublicGate& gate);

}  // namespace tavrimo::portal
