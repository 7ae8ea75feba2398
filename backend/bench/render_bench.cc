// Benchmark of the stamped review copy of a 50-page PDF (each page about 40 lines of text and a
// small picture). Prints BENCH lines; never fails on a time.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/redacted_copy_bytes.h"
#include "render/stamped_copy.h"

namespace {

using tavrimo::testing::BuildPdf;
using tavrimo::testing::Stream;

/// A PDF of `pages` letter pages with a correct cross-reference table.
std::string LongPdf(int pages) {
  // Object numbers start at 1, so index 0 is object 1. Index 1, the page tree, stays empty until
  // the page numbers are known; the font is object 3 and the picture object 4, as the page
  // resources expect. The picture data begins with a zero byte, so its length of 4 is given
  // explicitly.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                      Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 "
                                             "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                             std::string("\x00\xff\xff\x00", 4))};
  std::string kids;
  for (int p = 1; p <= pages; ++p) {
    // Draws the picture 100 points square at (450, 650), then sets the text start at height 740
    // with a line step of 12. The ' operator moves down before it prints, so the 40 lines run from
    // 728 to 260.
    std::string content = "q 100 0 0 100 450 650 cm /Im0 Do Q BT /F1 10 Tf 72 740 Td 12 TL";
    for (int line = 0; line < 40; ++line) {
      content += " (Page " + std::to_string(p) + " line " + std::to_string(line) +
                 ": the committee reviewed the budget lines for roads and parks.) '";
    }
    content += " ET";
    // Must be computed before the two pushes below. Page 1 becomes object 5 with its content in 6,
    // page 2 object 7 with its content in 8.
    const int page_id = static_cast<int>(objects.size()) + 1;
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
        "<< /F1 3 0 R >> /XObject << /Im0 4 0 R >> >> /Contents " +
        std::to_string(page_id + 1) + " 0 R >>");
    objects.push_back(Stream("", content));
    kids += std::to_string(page_id) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return BuildPdf(objects);
}

}  // namespace

int main() {
  const std::string pdf = LongPdf(50);
  const std::string stamp =
      "Review copy \u00b7 Rita Reviewer \u00b7 2026-03-04 09:15 EST \u00b7 203.0.113.7 \u00b7 "
      "Not released";
  double best_ms = 1e18;
  std::size_t copy_bytes = 0;
  // The best of three rounds is reported, which keeps one disturbed round out of the figure.
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    auto copy = tavrimo::render::StampPdf(pdf, stamp);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!copy.ok()) {
      std::printf("[bench] stamping failed: %s\n", copy.error().message.c_str());
      return 1;
    }
    copy_bytes = copy->size();
    if (ms < best_ms) best_ms = ms;
  }
  std::printf("[bench] 50-page source %zu bytes, stamped copy %zu bytes\n", pdf.size(), copy_bytes);
  std::printf("BENCH render.stamp-pdf-50-pages %.2f s -\n", best_ms / 1000.0);
  return 0;
}
