#include "ocr/text_recognition.h"

#include <leptonica/allheaders.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

namespace tavrimo::ocr {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n\f") - first + 1);
}

/// Poppler reports damaged PDFs on stderr; the caller gets an error value instead.
void SilencePoppler() {
  static std::once_flag once;
  std::call_once(
      once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

// The engine's destructor ends it and frees its models.
using Engine = std::unique_ptr<tesseract::TessBaseAPI>;

Result<Engine> StartEngine(double dpi) {
  auto engine = std::make_unique<tesseract::TessBaseAPI>();
  if (engine->Init(nullptr, "eng") != 0)
    return Error::Internal("text recognition data for English is not installed");
  engine->SetPageSegMode(tesseract::PSM_AUTO);
  // Scans carry no reliable resolution; tell the engine what the pages were rendered at.
  engine->SetVariable("user_defined_dpi", std::to_string(static_cast<int>(dpi)).c_str());
  return engine;
}

std::string TextOf(tesseract::TessBaseAPI& engine) {
  std::unique_ptr<char[]> text(engine.GetUTF8Text());
  return text ? Trim(text.get()) : std::string();
}

void Append(std::string& all, const std::string& page) {
  if (page.empty()) return;
  if (!all.empty()) all += '\n';
  all += page;
}

Result<std::string> RecognizePdf(std::string_view bytes, const RecognitionLimits& limits) {
  SilencePoppler();
  if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    return Error::InvalidArgument("file is too large");
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!document || document->is_locked())
    return Error::InvalidArgument("the PDF could not be opened");
  auto engine = StartEngine(limits.dpi);
  if (!engine) return engine.error();
  poppler::page_renderer renderer;
  renderer.set_image_format(poppler::image::format_gray8);
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  const int pages = std::min(document->pages(), static_cast<int>(limits.max_pages));
  std::string all;
  for (int i = 0; i < pages; ++i) {
    std::unique_ptr<poppler::page> page(document->create_page(i));
    if (!page) continue;
    poppler::image image = renderer.render_page(page.get(), limits.dpi, limits.dpi);
    if (!image.is_valid() || image.width() <= 0 || image.height() <= 0) continue;
    (*engine)->SetImage(reinterpret_cast<const unsigned char*>(image.const_data()), image.width(),
                        image.height(), 1, image.bytes_per_row());
    Append(all, TextOf(**engine));
  }
  return all;
}

Result<std::string> RecognizeImage(std::string_view bytes, const RecognitionLimits& limits) {
  PIX* raw = pixReadMem(reinterpret_cast<const l_uint8*>(bytes.data()), bytes.size());
  if (raw == nullptr)
    return Error::InvalidArgument("the file is neither a PDF nor an image that can be read");
  auto destroy = [](PIX* p) { pixDestroy(&p); };
  std::unique_ptr<PIX, decltype(destroy)> pix(raw, destroy);
  auto engine = StartEngine(limits.dpi);
  if (!engine) return engine.error();
  (*engine)->SetImage(pix.get());
  return TextOf(**engine);
}

/// Words read with less confidence than this are mostly the edges of black boxes and specks.
constexpr float kWordConfidence = 50.0F;

bool HasLetterOrDigit(const std::string& text) {
  for (char c : text) {
    const auto v = static_cast<unsigned char>(c);
    if ((v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z') || v >= 0x80)
      return true;
  }
  return false;
}

}  // namespace

Result<std::vector<RecognizedWord>> RecognizeWords(std::string_view rgb, int width, int height,
                                                   double dpi) {
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
    return Error::InvalidArgument("the picture does not match its size");
  // Loading the English model takes longer than reading a page: a thread reads every page of a
  // copy with one engine (each thread has its own, so threads never share one).
  thread_local Engine engine;
  if (!engine) {
    auto started = StartEngine(dpi);
    if (!started) return started.error();
    engine = std::move(*started);
    // No learning from page to page: the copy check reads pages again and must see the same.
    engine->SetVariable("classify_enable_learning", "0");
  }
  engine->SetVariable("user_defined_dpi", std::to_string(static_cast<int>(dpi)).c_str());
  engine->SetImage(reinterpret_cast<const unsigned char*>(rgb.data()), width, height, 3, width * 3);
  if (engine->Recognize(nullptr) != 0) return std::vector<RecognizedWord>{};
  std::vector<RecognizedWord> words;
  std::unique_ptr<tesseract::ResultIterator> it(engine->GetIterator());
  if (!it) return words;
  do {
    std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
    if (!text) continue;
    RecognizedWord word;
    word.text = Trim(text.get());
    if (word.text.empty() || !HasLetterOrDigit(word.text) ||
        it->Confidence(tesseract::RIL_WORD) < kWordConfidence)
      continue;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom)) continue;
    word.left = left;
    word.top = top;
    word.width = right - left;
    word.height = bottom - top;
    if (word.width > 0 && word.height > 0) words.push_back(std::move(word));
  } while (it->Next(tesseract::RIL_WORD));
  return words;
}

Result<std::string> RecognizeDocument(std::string_view bytes, const RecognitionLimits& limits) {
  if (bytes.empty()) return Error::InvalidArgument("the file is empty");
  // Readers accept a PDF header anywhere in the first kilobyte; so do we.
  if (bytes.substr(0, 1024).find("%PDF-") != std::string_view::npos)
    return RecognizePdf(bytes, limits);
  return RecognizeImage(bytes, limits);
}

}  // namespace tavrimo::ocr
