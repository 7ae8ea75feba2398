#pragma once
// The request and work-order status machines the backend enforces. The table itself is
// backend/schema/status-machines.json, compiled in and shared with the interface; statuses are
// stored, sent and compared in one spelling (underscores); a hyphenated value from an older
// row or client reads as the same status.

#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::ops {

enum class MachineKind { kRequest, kWorkOrder };

/// The text of backend/schema/status-machines.json (generated at build time).
std::string_view EmbeddedStatusTableText();

/// The one spelling statuses are stored and compared in: hyphens turned into underscores
/// ("in-progress" → "in_progress").
std::string StoredSpelling(std::string_view status);

bool IsKnownStatus(MachineKind kind, std::string_view status);
bool IsTerminalStatus(MachineKind kind, std::string_view status);

/// The outcome of checking a move: allowed (and whether only by force), or refused with a reason.
struct TransitionCheck {
  bool ok = false;
  bool forced = false;
  std::string reason;
};

/// Whether `from` → `to` is allowed. Without `force` only the table's moves pass ("unknown
/// request status: x", "no-op transition (from === to)", "illegal request transition a → b").
/// With `force` any other move passes, marked forced, except out of `closed`, into `withdrawn`
/// from a terminal request status, and out of a terminal work order.
TransitionCheck EvaluateTransition(MachineKind kind, std::string_view from, std::string_view to,
                                   bool force = false);

/// Ok when `from` → `to` is a move of the table; otherwise InvalidArgument with the reason.
Status CheckTransition(MachineKind kind, std::string_view from, std::string_view to);

/// File review states (`internal_pending_review`, `cleared`, …).
bool IsKnownFileState(std::string_view state);

}  // namespace tavrimo::ops
