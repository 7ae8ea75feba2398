#pragma once
// Quiet hours: a daily window, in the member's zone, in which routine reminders wait. The
// window may span midnight (21:00 until 07:00).

#include <chrono>
#include <optional>
#include <string>

#include "core/result.h"

namespace tavrimo::ops {

struct QuietHours {
  std::string start;  // "HH:MM" or empty
  std::string end;
  std::string zone;  // IANA name or empty
};

/// Minutes since midnight of an exact "HH:MM" text (hour 0–23, minute 0–59), else nothing.
std::optional<int> ParseClockTime(const std::string& text);

/// Ok when all three are empty, or when both times are valid, differ, and the zone is known.
Status CheckQuietHours(const QuietHours& quiet);

/// Whether `now` falls inside the window (never when the window is unset or unusable).
bool InQuietHours(const QuietHours& quiet, std::chrono::system_clock::time_point now);

}  // namespace tavrimo::ops
