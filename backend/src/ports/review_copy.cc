/*
 * Joins the non-empty parts with middle dots between fixed words; with all three empty it gives
 * "Review copy · Not released".
 */
#include "ports/review_copy.h"

namespace tavrimo::ops {

std::string ReviewStampLine(std::string_view viewer, std::string_view time,
                            std::string_view address) {
  std::string line = "Review copy";
  for (std::string_view part : {viewer, time, address}) {
    if (part.empty()) continue;
    line += " \u00b7 ";
    line += part;
  }
  return line + " \u00b7 Not released";
}

}  // namespace tavrimo::ops
