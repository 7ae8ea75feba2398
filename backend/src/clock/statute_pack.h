#pragma once
// The built-in statute pack, backend/schema/statute-pack-ny.json (compiled in): the holidays and
// weekend shifts of the agency calendar and the deadline lengths the clock counts with. The
// interface reads the same document for its previews, so the two never count differently.

#include <string>
#include <string_view>

#include "clock/business_calendar.h"
#include "core/result.h"

namespace tavrimo::clock {

/// Deadline lengths of a pack (business or calendar days, as each rule's unit says).
struct DeadlineDurations {
  int initial_response_business_days = 0;      // R-202, from the deemed receipt
  int approximate_ceiling_business_days = 0;   // R-303, from the acknowledgment
  int appeal_window_calendar_days = 0;         // R-601, from the denial
  int appeal_determination_business_days = 0;  // R-605, from the appeal's receipt
  int corrected_response_business_days = 0;    // R-655, from the appeal's receipt
};

struct StatutePack {
  std::string id;
  std::string version;
  CalendarRules calendar;
  DeadlineDurations durations;
};

/// Reads a pack document; InvalidArgument naming the first unusable part: a holiday rule the
/// calendar cannot follow, or a deadline rule the clock needs that is missing, is not a whole
/// number of days between 1 and 366, or counts in another unit than the clock does.
Result<StatutePack> ParseStatutePack(std::string_view text);

/// The compiled-in pack (parsed once; a broken pack aborts: that is a build defect).
const StatutePack& BuiltInStatutePack();

/// The compiled-in pack's text.
std::string_view EmbeddedStatutePackText();

}  // namespace tavrimo::clock
