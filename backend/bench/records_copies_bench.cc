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

#include "../tests/grey_png.h"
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
  // 1. Word → PDF for the review copy, best of two (each conversion starts with a fresh profile).
  double best = 1e18;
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
    if (s < best) best = s;
  }
  std::printf("BENCH records.word-20-pages-preview %.2f s 10\n", best);

  // 2. A 50-page blacked-out copy: letter pages at 150 dpi, each the scanned request six times
  // over (its lines cut to the page width), a band painted black on each block.
  const auto scan = tavrimo::testing::ReadGreyPng(root + "/testdata/ocr/scanned-request.png");
  if (scan.width <= 0) return 1;
  constexpr int kWidth = 1275, kHeight = 1650;
  std::vector<tavrimo::redaction::PagePicture> fifty;
  for (int i = 0; i < 50; ++i) {
    tavrimo::redaction::PagePicture page;
    page.width = kWidth;
    page.height = kHeight;
    page.width_points = 612;
    page.height_points = 792;
    page.rgb.assign(static_cast<std::size_t>(kWidth) * kHeight * 3, '\xff');
    for (int block = 0; block < 6; ++block) {
      for (int y = 0; y < scan.height; ++y) {
        for (int x = 0; x < kWidth && x < scan.width; ++x) {
          const char grey =
              scan.rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(scan.width) +
                        static_cast<std::size_t>(x)];
          const bool hidden = y >= 130 && y < 190 && x >= 100 && x < 400;
          page.rgb.replace((static_cast<std::size_t>(block * scan.height + y) * kWidth +
                            static_cast<std::size_t>(x)) *
                               3,
                           3, 3, hidden ? '\0' : grey);
        }
      }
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
