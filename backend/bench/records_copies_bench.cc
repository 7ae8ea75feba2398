// Benchmark of the two slow steps of records copies: converting a 20-page Word document for its
// review copy (headless LibreOffice in its limited child process), and reading the words of a
// 50-page blacked-out copy for its text layer (Tesseract on every page picture, in the rebuild's
// child process). Prints BENCH lines; never fails on a time.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ops/redaction/copy_text_layer.h"
#include "redaction/page_picture_pdf.h"
#include "render/office_conversion.h"
#include "render/stamped_copy.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string root = argc > 1 ? argv[1] : ".";
  const std::string docx = ReadFile(root + "/testdata/office/twenty-pages.docx");
  if (docx.empty() || tavrimo::render::OfficeConverterPath().empty()) {
    std::printf("[bench] the Word fixture or LibreOffice is missing\n");
    return 1;
  }
  // 1. Word → PDF for the review copy, best of two (the first also starts a fresh profile).
  double best = 1e18;
  std::string pdf;
  for (int round = 0; round < 2; ++round) {
    auto folder = tavrimo::render::ScratchFolder::Make("tavrimo-bench-office-");
    if (!folder) return 1;
    const auto start = std::chrono::steady_clock::now();
    auto converted = tavrimo::render::ConvertOfficeToPdf(docx, "docx", folder->path(),
                                                         std::chrono::seconds(120));
    const double s = SecondsSince(start);
    if (!converted) {
      std::printf("[bench] conversion failed: %s\n", converted.error().message.c_str());
      return 1;
    }
    pdf = std::move(*converted);
    if (s < best) best = s;
  }
  std::printf("BENCH records.word-20-pages-preview %.2f s 10\n", best);

  // 2. A 50-page blacked-out copy: the converted pages drawn as pictures (the first 20 pages,
  // repeated), two bands painted black on each, then rebuilt with its text layer.
  auto plain = tavrimo::redaction::RebuildFromPagePictures(pdf);
  if (!plain) {
    std::printf("[bench] drawing the pages failed: %s\n", plain.error().message.c_str());
    return 1;
  }
  std::vector<tavrimo::redaction::PagePicture> pages;
  (void)tavrimo::redaction::VisitPicturePdf(*plain, [&](const tavrimo::redaction::PagePicture& p) {
    pages.push_back(p);
    return tavrimo::Status::Ok();
  });
  if (pages.empty()) return 1;
  std::vector<tavrimo::redaction::PagePicture> fifty;
  for (int i = 0; i < 50; ++i) {
    tavrimo::redaction::PagePicture page = pages[static_cast<std::size_t>(i) % pages.size()];
    page.words.clear();
    for (int band = 0; band < 2; ++band) {
      const int top = page.height / 4 + band * page.height / 3;
      for (int y = top; y < top + 40 && y < page.height; ++y)
        for (int x = page.width / 8; x < page.width / 2; ++x)
          page.rgb.replace(static_cast<std::size_t>((y * page.width + x) * 3), 3, 3, '\0');
    }
    fifty.push_back(std::move(page));
  }
  auto submitted = tavrimo::redaction::WritePicturePdf(fifty);
  if (!submitted) return 1;
  tavrimo::redaction::RebuildLimits limits;
  limits.read_words = tavrimo::ops::PageWordReader();
  limits.max_time = std::chrono::seconds(600);
  const auto start = std::chrono::steady_clock::now();
  auto layered = tavrimo::redaction::RebuildFromPagePictures(*submitted, limits);
  const double s = SecondsSince(start);
  if (!layered) {
    std::printf("[bench] the text layer failed: %s\n", layered.error().message.c_str());
    return 1;
  }
  std::printf("[bench] 50-page copy %zu bytes, with its text layer %zu bytes\n", submitted->size(),
              layered->size());
  std::printf("BENCH records.text-layer-50-pages %.2f s 60\n", s);
  return 0;
}
