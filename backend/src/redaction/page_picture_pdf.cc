#include "redaction/page_picture_pdf.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "redaction/copy_verifier.h"
#include "sandbox/child_process.h"

namespace tavrimo::redaction {
namespace {

std::string Number(double value) {
  char out[32];
  std::snprintf(out, sizeof out, "%.2f", value);
  return out;
}

std::size_t PixelBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

/// Writes the picture PDF one page at a time, so only the compressed pictures are held.
class PicturePdfWriter {
 public:
  PicturePdfWriter() {
    out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // Objects 1 (catalogue) and 2 (page tree) are written last; pages start at 3.
  }

  Status AddPage(const PagePicture& page) {
    if (page.width <= 0 || page.height <= 0 ||
        page.rgb.size() != PixelBytes(page.width, page.height))
      return Error::InvalidArgument("a page picture does not match its size");
    uLongf packed_size = compressBound(static_cast<uLong>(page.rgb.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                  reinterpret_cast<const Bytef*>(page.rgb.data()),
                  static_cast<uLong>(page.rgb.size()), 6) != Z_OK)
      return Error::InvalidArgument("a page picture could not be compressed");
    packed.resize(packed_size);
    const int page_object = next_object_;
    const int content_object = next_object_ + 1;
    const int image_object = next_object_ + 2;
    next_object_ += 3;
    const std::string w = Number(page.width_points), h = Number(page.height_points);
    Begin(page_object);
    out_ += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
            "] /Resources << /XObject << /P0 " + std::to_string(image_object) +
            " 0 R >> >> /Contents " + std::to_string(content_object) + " 0 R >>\nendobj\n";
    const std::string draw = "q " + w + " 0 0 " + h + " 0 0 cm /P0 Do Q\n";
    Begin(content_object);
    out_ += "<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw +
            "\nendstream\nendobj\n";
    Begin(image_object);
    out_ += "<< /Type /XObject /Subtype /Image /Width " + std::to_string(page.width) + " /Height " +
            std::to_string(page.height) +
            " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
            std::to_string(packed.size()) + " >>\nstream\n";
    out_ += packed;
    out_ += "\nendstream\nendobj\n";
    pages_.push_back(page_object);
    return Status::Ok();
  }

  std::size_t size() const { return out_.size(); }

  Result<std::string> Finish() {
    if (pages_.empty()) return Error::InvalidArgument("the PDF has no pages");
    Begin(1);
    out_ += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    Begin(2);
    out_ += "<< /Type /Pages /Count " + std::to_string(pages_.size()) + " /Kids [";
    for (const int page : pages_) out_ += std::to_string(page) + " 0 R ";
    out_ += "] >>\nendobj\n";
    const std::size_t xref = out_.size();
    const int count = next_object_;
    out_ += "xref\n0 " + std::to_string(count) + "\n0000000000 65535 f \n";
    for (int object = 1; object < count; ++object) {
      char line[24];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n",
                    offsets_[static_cast<std::size_t>(object)]);
      out_ += line;
    }
    out_ += "trailer\n<< /Size " + std::to_string(count) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    return std::move(out_);
  }

 private:
  void Begin(int object) {
    const auto at = static_cast<std::size_t>(object);
    if (offsets_.size() <= at) offsets_.resize(at + 1);
    offsets_[at] = out_.size();
    out_ += std::to_string(object) + " 0 obj\n";
  }

  std::string out_;
  std::vector<std::size_t> offsets_;
  std::vector<int> pages_;
  int next_object_ = 3;
};

/// The picture of a rendered page as RGB rows (Poppler gives 32-bit pixels, blue first).
PagePicture ToRgb(const poppler::image& image, double width_points, double height_points) {
  PagePicture picture;
  picture.width = image.width();
  picture.height = image.height();
  picture.width_points = width_points;
  picture.height_points = height_points;
  picture.rgb.resize(PixelBytes(picture.width, picture.height));
  const char* data = image.const_data();
  const int stride = image.bytes_per_row();
  char* out = picture.rgb.data();
  for (int y = 0; y < picture.height; ++y) {
    const char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < picture.width; ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      *out++ = static_cast<char>((pixel >> 16) & 0xFF);
      *out++ = static_cast<char>((pixel >> 8) & 0xFF);
      *out++ = static_cast<char>(pixel & 0xFF);
    }
  }
  return picture;
}

/// The rebuilding itself (runs in the child process).
Result<std::string> RebuildHere(std::string_view pdf, const RebuildLimits& limits) {
  // The reviewer learns first what the copy still carries (text, fonts, attachments…).
  if (auto verified = VerifyPictureOnlyPdf(pdf); !verified) return verified.error();
  if (pdf.size() > static_cast<std::size_t>(INT_MAX))
    return Error::InvalidArgument("the blacked-out PDF is too large");
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
  if (!document) return Error::InvalidArgument("the blacked-out PDF could not be opened");
  if (document->is_locked())
    return Error::InvalidArgument("the blacked-out PDF is password-protected");
  const int pages = document->pages();
  if (pages <= 0) return Error::InvalidArgument("the blacked-out PDF has no pages");
  if (pages > limits.max_pages)
    return Error::InvalidArgument("the blacked-out PDF has more than " +
                                  std::to_string(limits.max_pages) + " pages");
  poppler::page_renderer renderer;
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_image_format(poppler::image::format_argb32);
  renderer.set_paper_color(0xFFFFFFFF);
  PicturePdfWriter writer;
  for (int i = 0; i < pages; ++i) {
    const std::string which = "page " + std::to_string(i + 1);
    std::unique_ptr<poppler::page> page(document->create_page(i));
    if (!page) return Error::InvalidArgument(which + " of the blacked-out PDF cannot be read");
    // The crop box, turned as the page says, is what a viewer shows and what is drawn.
    const poppler::rectf box = page->page_rect(poppler::crop_box);
    const double longest = std::max(box.width(), box.height());
    if (!(box.width() >= 1 && box.height() >= 1 && longest <= 14400))
      return Error::InvalidArgument(which + " of the blacked-out PDF has an impossible size");
    double dpi = limits.dots_per_inch;
    if (longest * dpi / 72.0 > limits.max_page_side_pixels)
      dpi = limits.max_page_side_pixels * 72.0 / longest;
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid() || image.format() != poppler::image::format_argb32)
      return Error::InvalidArgument(which + " of the blacked-out PDF cannot be drawn");
    const double points = 72.0 / dpi;
    if (auto s = writer.AddPage(ToRgb(image, image.width() * points, image.height() * points)); !s)
      return s.error();
    if (writer.size() > limits.max_output_bytes)
      return Error::InvalidArgument("the rebuilt copy would be larger than allowed");
  }
  return writer.Finish();
}

/// A strict reader of the picture PDF form: every byte must be where the writer puts it.
class PicturePdfForm {
 public:
  explicit PicturePdfForm(std::string_view pdf) : pdf_(pdf) {}

  bool Check() {
    if (!Literal("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n")) return false;
    std::size_t pages_listed = 0;
    bool catalog = false;
    while (!pdf_.substr(at_).starts_with("xref\n")) {
      if (Number() < 1 || !Literal(" 0 obj\n")) return false;
      if (Literal("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ")) {
        if (!Decimal() || !Literal(" ") || !Decimal() ||
            !Literal("] /Resources << /XObject << /P0 ") || Number() < 1 ||
            !Literal(" 0 R >> >> /Contents ") || Number() < 1 || !Literal(" 0 R >>\nendobj\n"))
          return false;
        ++pages_;
      } else if (Literal("<< /Length ")) {
        const long long length = Number();
        if (length <= 0 || !Literal(" >>\nstream\nq ") || !Decimal() || !Literal(" 0 0 ") ||
            !Decimal() || !Literal(" 0 0 cm /P0 Do Q\n\nendstream\nendobj\n"))
          return false;
      } else if (Literal("<< /Type /XObject /Subtype /Image /Width ")) {
        const long long width = Number();
        if (width <= 0 || !Literal(" /Height ")) return false;
        const long long height = Number();
        if (height <= 0 || width > 100'000 || height > 100'000 ||
            !Literal(" /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length "))
          return false;
        const long long length = Number();
        if (length <= 0 || !Literal(" >>\nstream\n") ||
            static_cast<std::size_t>(length) > pdf_.size() - at_)
          return false;
        if (!InflatesTo(pdf_.substr(at_, static_cast<std::size_t>(length)),
                        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 3))
          return false;
        at_ += static_cast<std::size_t>(length);
        if (!Literal("\nendstream\nendobj\n")) return false;
      } else if (Literal("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n")) {
        catalog = true;
      } else if (Literal("<< /Type /Pages /Count ")) {
        const long long count = Number();
        if (count <= 0 || !Literal(" /Kids [")) return false;
        while (!Literal("] >>\nendobj\n")) {
          if (Number() < 1 || !Literal(" 0 R ")) return false;
          ++pages_listed;
        }
        if (pages_listed != static_cast<std::size_t>(count)) return false;
      } else {
        return false;
      }
    }
    if (!catalog || pages_ == 0 || pages_listed != pages_) return false;
    // The cross-reference table, the trailer and the end marker, with nothing after.
    if (!Literal("xref\n0 ")) return false;
    const long long count = Number();
    if (count < 2 || !Literal("\n0000000000 65535 f \n")) return false;
    for (long long i = 1; i < count; ++i) {
      if (pdf_.size() - at_ < 20) return false;
      for (std::size_t d = 0; d < 10; ++d) {
        if (pdf_[at_ + d] < '0' || pdf_[at_ + d] > '9') return false;
      }
      at_ += 10;
      if (!Literal(" 00000 n \n")) return false;
    }
    if (!Literal("trailer\n<< /Size ") || Number() != count ||
        !Literal(" /Root 1 0 R >>\nstartxref\n") || Number() < 0 || !Literal("\n%%EOF\n"))
      return false;
    return at_ == pdf_.size();
  }

 private:
  bool Literal(std::string_view text) {
    if (!pdf_.substr(at_).starts_with(text)) return false;
    at_ += text.size();
    return true;
  }
  /// Digits (at most 15); -1 when there are none.
  long long Number() {
    long long value = 0;
    std::size_t digits = 0;
    while (at_ < pdf_.size() && pdf_[at_] >= '0' && pdf_[at_] <= '9' && digits < 15) {
      value = value * 10 + (pdf_[at_] - '0');
      ++at_;
      ++digits;
    }
    return digits == 0 ? -1 : value;
  }
  /// Digits, a point and two digits (as Number(double) writes them).
  bool Decimal() {
    if (Number() < 0 || !Literal(".")) return false;
    for (int i = 0; i < 2; ++i) {
      if (at_ >= pdf_.size() || pdf_[at_] < '0' || pdf_[at_] > '9') return false;
      ++at_;
    }
    return true;
  }
  /// True when `data` is one zlib stream of exactly `size` bytes, with nothing after it.
  static bool InflatesTo(std::string_view data, std::uint64_t size) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string buffer(1u << 16, '\0');
    std::uint64_t produced = 0;
    int r = Z_OK;
    while (r == Z_OK && produced <= size) {
      z.next_out = reinterpret_cast<Bytef*>(buffer.data());
      z.avail_out = static_cast<uInt>(buffer.size());
      r = inflate(&z, Z_NO_FLUSH);
      produced += buffer.size() - z.avail_out;
    }
    const bool whole = r == Z_STREAM_END && z.avail_in == 0 && produced == size;
    inflateEnd(&z);
    return whole;
  }

  std::string_view pdf_;
  std::size_t at_ = 0;
  std::size_t pages_ = 0;
};

}  // namespace

Status CheckPicturePdfForm(std::string_view pdf) {
  if (pdf.size() > std::numeric_limits<uInt>::max() || !PicturePdfForm(pdf).Check()) {
    return Error::InvalidArgument(
        "the blacked-out PDF is not one this server rebuilt from page pictures; black it out "
        "again");
  }
  return Status::Ok();
}

Result<std::string> WritePicturePdf(const std::vector<PagePicture>& pages) {
  PicturePdfWriter writer;
  for (const auto& page : pages) {
    if (auto s = writer.AddPage(page); !s) return s.error();
  }
  return writer.Finish();
}

Result<std::string> RebuildFromPagePictures(std::string_view pdf, const RebuildLimits& limits) {
  sandbox::ChildLimits child;
  child.wall_time = limits.max_time;
  child.cpu_time = limits.max_time;
  child.memory_bytes = limits.max_memory_bytes;
  child.max_reply_bytes = limits.max_output_bytes + (1u << 20);
  auto ran = sandbox::RunInChild([&] { return RebuildHere(pdf, limits); }, child,
                                 "drawing the pages of the blacked-out PDF");
  if (!ran) return ran.error();
  return std::move(*ran);
}

}  // namespace tavrimo::redaction
