#pragma once
// The request and work-order status machines the backend enforces (stored, underscore form).

#include <string_view>

#include "core/result.h"

namespace tavrimo::ops {

enum class MachineKind { kRequest, kWorkOrder };

bool IsKnownStatus(MachineKind kind, std::string_view status);
bool IsTerminalStatus(MachineKind kind, std::string_view status);

/// Ok when `from` → `to` is an allowed move; otherwise InvalidArgument with the reason
/// ("unknown request status: x", "no-op transition (from === to)",
/// "illegal request transition a → b").
Status CheckTransition(MachineKind kind, std::string_view from, std::string_view to);

/// File review states (`internal_pending_review`, `cleared`, …).
bool IsKnownFileState(std::string_view state);

}  // namespace tavrimo::ops
