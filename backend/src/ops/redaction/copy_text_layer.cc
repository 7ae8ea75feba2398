/*
 * Links the text recogniser to the picture-form PDF code. One function supplies the reader that
 * gives a page its words, and another recognises the pages of a finished PDF again to check those
 * words. Both derive the resolution from the page's own size.
 */
#include "ops/redaction/copy_text_layer.h"

#include <string>
#include <vector>

#include "ocr/text_recognition.h"

namespace tavrimo::ops {
namespace {

/// The resolution a page picture was drawn at, from its size in pixels and in points.
double PictureDpi(const redaction::PagePicture& page) {
  // 1700 pixels across 612 points (8.5 inches) give 200 dpi. A page without a width gets 150,
  // which avoids dividing by zero.
  return page.width_points > 0 ? page.width * 72.0 / page.width_points : 150.0;
}

}  // namespace

redaction::WordReader PageWordReader() {
  return [](const redaction::PagePicture& page) -> Result<std::vector<redaction::LayerWord>> {
    auto words = ocr::RecognizeWords(page.rgb, page.width, page.height, PictureDpi(page));
    if (!words) return words.error();
    std::vector<redaction::LayerWord> layer;
    layer.reserve(words->size());
    for (auto& w : *words) layer.push_back({std::move(w.text), w.left, w.top, w.width, w.height});
    return layer;
  };
}

bool HasTextLayer(std::string_view pdf) {
  return pdf.find("/StructTreeRoot ") != std::string_view::npos;
}

Status ProveTextLayer(std::string_view pdf) {
  int number = 0;
  return redaction::VisitPicturePdf(pdf, [&](const redaction::PagePicture& page) -> Status {
    // Counted before the skip below, so a page without words still advances the number.
    ++number;
    if (page.words.empty()) return Status::Ok();
    auto seen = ocr::RecognizeWords(page.rgb, page.width, page.height, PictureDpi(page));
    if (!seen) return seen.error();
    std::vector<std::string> texts;
    texts.reserve(seen->size());
    for (auto& w : *seen) texts.push_back(std::move(w.text));
    return redaction::CheckTextLayer(page, number, texts);
  });
}

}  // namespace tavrimo::ops
