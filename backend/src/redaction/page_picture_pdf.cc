/*
 * Turns a blacked-out PDF into one made of page pictures, and checks later that given bytes follow
 * that same layout. RebuildFromPagePictures() runs RebuildHere() in a child process: Poppler draws
 * a page, ToRgb() converts it, and PicturePdfWriter appends it before the next is drawn.
 * PicturePdfForm reads such a file back strictly, optionally passing pages to a visitor, and
 * CheckTextLayer() compares a page's words with its pixels and with recognised words. Writer and
 * reader share one fixed layout, so a change to the text the writer emits needs the same change in
 * the reader.
 */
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
#include <functional>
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

// Widened before multiplying, since 40000 x 40000 x 3 is 4.8 billion and does not fit an int.
// CheckTextLayer() also passes a row number as the height to get that row's byte offset.
std::size_t PixelBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

/// Six decimals: the scale from picture pixels to points.
std::string Fine(double value) {
  char out[40];
  std::snprintf(out, sizeof out, "%.6f", value);
  return out;
}

/// UTF-8 text in the standard fonts' WinAnsi encoding; characters it lacks are left out.
std::string ToWinAnsi(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t code = 0;
    std::size_t length = 1;
    // The lead byte gives the length and its own payload bits; each further byte adds six. For é,
    // C3 A9, that is 0x03 << 6 | 0x29 = 0xE9.
    if (c < 0x80) {
      code = c;
    } else if ((c & 0xE0) == 0xC0) {
      code = c & 0x1F;
      length = 2;
    } else if ((c & 0xF0) == 0xE0) {
      code = c & 0x0F;
      length = 3;
    } else if ((c & 0xF8) == 0xF0) {
      code = c & 0x07;
      length = 4;
    } else {
      ++i;
      continue;
    }
    if (i + length > utf8.size()) break;
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    // Starts at 0x21, so a space is dropped too and the pieces around it join into one word. Codes
    // from 0xA1 to 0xFF keep their value in WinAnsi, while curly quotes and dashes need the
    // mapping below.
    if (code >= 0x21 && code <= 0x7E) {
      out += static_cast<char>(code);
    } else if (code >= 0xA1 && code <= 0xFF) {
      out += static_cast<char>(code);
    } else if (code == 0x2018 || code == 0x2019) {
      out += static_cast<char>(code == 0x2018 ? 0x91 : 0x92);
    } else if (code == 0x201C || code == 0x201D) {
      out += static_cast<char>(code == 0x201C ? 0x93 : 0x94);
    } else if (code == 0x2013 || code == 0x2014) {
      out += static_cast<char>(code == 0x2013 ? 0x96 : 0x97);
    }
  }
  return out;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char b : bytes) {
    const auto v = static_cast<unsigned char>(b);
    out += kDigits[v >> 4];
    out += kDigits[v & 0xF];
  }
  return out;
}

/// A word as compared between the text layer and what is seen on the picture: its letters and
/// digits in WinAnsi, lower case; punctuation does not count.
std::string ComparableWord(std::string_view win_ansi) {
  // "Don't," becomes "dont". Bytes from 0xC0 up pass without case folding. Both sides of a
  // comparison must go through here, or equal words would differ.
  std::string out;
  for (char b : win_ansi) {
    const auto v = static_cast<unsigned char>(b);
    if (v >= 'A' && v <= 'Z') {
      out += static_cast<char>(v - 'A' + 'a');
    } else if ((v >= 'a' && v <= 'z') || (v >= '0' && v <= '9') || v >= 0xC0) {
      out += static_cast<char>(v);
    }
  }
  return out;
}

// Shared by writer and reader so both hold the same bytes. The "3 0 obj" line before it comes from
// Begin().
constexpr std::string_view kFontObject =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n";

/// Writes the picture PDF one page at a time, so only the compressed pictures are held.
class PicturePdfWriter {
 public:
  explicit PicturePdfWriter(bool text_layer = false) : text_layer_(text_layer) {
    out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // Objects 1 (catalogue) and 2 (page tree) are written last; with a text layer, 3 is the one
    // standard font it uses. Pages follow.
    if (text_layer_) {
      Begin(3);
      out_ += kFontObject;
      next_object_ = 4;
    }
  }

  Status AddPage(const PagePicture& page) {
    // Refused pages leave the writer unchanged, because both failures return before an object
    // number is taken or a byte is written.
    if (page.width <= 0 || page.height <= 0 ||
        page.rgb.size() != PixelBytes(page.width, page.height))
      return Error::InvalidArgument("a page picture does not match its size");
    // compressBound() gives the worst case, so compress2() has room; it then lowers packed_size to
    // the real length and the string is cut to it.
    uLongf packed_size = compressBound(static_cast<uLong>(page.rgb.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                  reinterpret_cast<const Bytef*>(page.rgb.data()),
                  static_cast<uLong>(page.rgb.size()), 6) != Z_OK)
      return Error::InvalidArgument("a page picture could not be compressed");
    packed.resize(packed_size);
    // A page takes three numbers in a row: page, content, picture. Without a text layer the first
    // page gets 3, 4, 5 and the second 6, 7, 8; with one, 4, 5, 6 come first. PicturePdfForm
    // insists on this order of objects in the file.
    const int page_object = next_object_;
    const int content_object = next_object_ + 1;
    const int image_object = next_object_ + 2;
    next_object_ += 3;
    const std::string w = Number(page.width_points), h = Number(page.height_points);
    Begin(page_object);
    // pages_.size() is still the zero-based index of this page, as it is appended to pages_ at the
    // end. That index is the key WriteStructure() gives the page in its parent tree.
    out_ += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
            "] /Resources << /XObject << /P0 " + std::to_string(image_object) + " 0 R >>" +
            (text_layer_ ? " /Font << /F0 3 0 R >>" : "") + " >> /Contents " +
            std::to_string(content_object) + " 0 R" +
            (text_layer_ ? " /StructParents " + std::to_string(pages_.size()) : "") +
            " >>\nendobj\n";
    const std::string picture = "q " + w + " 0 0 " + h + " 0 0 cm /P0 Do Q\n";
    // With a text layer the picture is marked as an artifact, which leaves the words as the page's
    // tagged content.
    const std::string draw =
        text_layer_ ? "/Artifact BMC\n" + picture + "EMC\n" + TextOf(page) : picture;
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
    // Call once, after the last page: the result is moved out of out_. The structure goes first
    // because the catalogue names its root and the table below needs the final next_object_.
    if (pages_.empty()) return Error::InvalidArgument("the PDF has no pages");
    if (text_layer_) WriteStructure();
    Begin(1);
    out_ += text_layer_ ? "<< /Type /Catalog /Pages 2 0 R /Lang (en-US) /MarkInfo << /Marked true "
                          ">> /StructTreeRoot " +
                              std::to_string(structure_root_) + " 0 R >>\nendobj\n"
                        : "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    Begin(2);
    out_ += "<< /Type /Pages /Count " + std::to_string(pages_.size()) + " /Kids [";
    for (const int page : pages_) out_ += std::to_string(page) + " 0 R ";
    out_ += "] >>\nendobj\n";
    const std::size_t xref = out_.size();
    const int count = next_object_;
    out_ += "xref\n0 " + std::to_string(count) + "\n0000000000 65535 f \n";
    for (int object = 1; object < count; ++object) {
      char line[24];
      // An entry is exactly 20 bytes: ten digits of offset and the ten characters after them. A
      // number below next_object_ without a Begin() call would get offset 0, or lie outside
      // offsets_.
      std::snprintf(line, sizeof line, "%010zu 00000 n \n",
                    offsets_[static_cast<std::size_t>(object)]);
      out_ += line;
    }
    out_ += "trailer\n<< /Size " + std::to_string(count) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    return std::move(out_);
  }

 private:
  /// The page's words as invisible text (render mode 3) over the picture, in picture pixels:
  /// each word set at its box's lower left, as tall as its box and about as wide.
  static std::string TextOf(const PagePicture& page) {
    // The matrix maps pixels to points: 612 points over 1275 pixels is 0.480000. Word positions
    // can then stay whole pixel numbers.
    std::string text = "/P << /MCID 0 >> BDC\nq " + Fine(page.width_points / page.width) + " 0 0 " +
                       Fine(page.height_points / page.height) + " 0 0 cm BT 3 Tr /F0 1 Tf\n";
    for (const auto& word : page.words) {
      const std::string encoded = ToWinAnsi(word.text);
      // Words with no encodable character or with a box outside the picture are left out; the page
      // itself is still written.
      if (encoded.empty() || word.width <= 0 || word.height <= 0 || word.left < 0 || word.top < 0 ||
          word.left + word.width > page.width || word.top + word.height > page.height)
        continue;
      // Standard fonts average about half an em a character.
      const long long across =
          std::max<long long>(1, (2LL * word.width + static_cast<long long>(encoded.size()) / 2) /
                                     static_cast<long long>(encoded.size()));
      // With 60 pixels for five characters, across is (120 + 2) / 5 = 24, which the reader turns
      // back into 24 * 5 / 2 = 60. PDF counts upwards from the bottom: on a page 1650 high, top
      // 100 and height 20 give 1530.
      text += std::to_string(across) + " 0 0 " + std::to_string(word.height) + " " +
              std::to_string(word.left) + " " +
              std::to_string(page.height - word.top - word.height) + " Tm <" + Hex(encoded) +
              "> Tj\n";
    }
    text += "ET Q\nEMC\n";
    return text;
  }

  /// One paragraph element a page, the page's marked text its content.
  void WriteStructure() {
    // All numbers are reserved before anything is written, because root, parent tree and elements
    // refer to one another. With two pages and next_object_ at 10, the root is 10, the tree 11,
    // and the elements 12 and 13.
    structure_root_ = next_object_;
    const int parent_tree = next_object_ + 1;
    const int first_element = next_object_ + 2;
    next_object_ += 2 + static_cast<int>(pages_.size());
    Begin(structure_root_);
    out_ += "<< /Type /StructTreeRoot /K [";
    for (std::size_t i = 0; i < pages_.size(); ++i)
      out_ += std::to_string(first_element + static_cast<int>(i)) + " 0 R ";
    out_ += "] /ParentTree " + std::to_string(parent_tree) + " 0 R >>\nendobj\n";
    Begin(parent_tree);
    // Key i matches the page's /StructParents; its one-entry list says that marked content 0
    // belongs to that page's element. The /K 0 below is the same link from the other side.
    out_ += "<< /Nums [";
    for (std::size_t i = 0; i < pages_.size(); ++i)
      out_ +=
          std::to_string(i) + " [" + std::to_string(first_element + static_cast<int>(i)) + " 0 R] ";
    out_ += "] >>\nendobj\n";
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      Begin(first_element + static_cast<int>(i));
      out_ += "<< /Type /StructElem /S /P /P " + std::to_string(structure_root_) + " 0 R /Pg " +
              std::to_string(pages_[i]) + " 0 R /K 0 >>\nendobj\n";
    }
  }

  void Begin(int object) {
    // Has to run right before the object's body is appended, since the current length of out_
    // becomes its offset. Numbers may come in any order, so the list grows as needed and objects 1
    // and 2 can be written late.
    const auto at = static_cast<std::size_t>(object);
    if (offsets_.size() <= at) offsets_.resize(at + 1);
    offsets_[at] = out_.size();
    out_ += std::to_string(object) + " 0 obj\n";
  }

  bool text_layer_ = false;
  int structure_root_ = 0;
  std::string out_;
  // Byte offset by object number; entry 0 stays unused.
  std::vector<std::size_t> offsets_;
  std::vector<int> pages_;
  // One above the highest number handed out, and so the count for the table and /Size.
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
  // Rows are stepped by the image's own row length, which may be more than width * 4.
  const int stride = image.bytes_per_row();
  char* out = picture.rgb.data();
  for (int y = 0; y < picture.height; ++y) {
    const char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < picture.width; ++x) {
      std::uint32_t pixel = 0;
      // Read as one integer, so the shifts below find red, green and blue at bits 16, 8 and 0;
      // alpha is dropped.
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
  // The text layer is switched on for the whole document when a word reader is given; pages that
  // get no words still carry an empty marked block.
  PicturePdfWriter writer(static_cast<bool>(limits.read_words));
  // Reading words is the slow part: past half the time bound the remaining pages keep their
  // pictures without words, so a long copy is still saved (and no less safe).
  const auto words_until = std::chrono::steady_clock::now() + limits.max_time / 2;
  for (int i = 0; i < pages; ++i) {
    const std::string which = "page " + std::to_string(i + 1);
    std::unique_ptr<poppler::page> page(document->create_page(i));
    if (!page) return Error::InvalidArgument(which + " of the blacked-out PDF cannot be read");
    // The crop box, turned as the page says, is what a viewer shows and what is drawn.
    const poppler::rectf box = page->page_rect(poppler::crop_box);
    const double longest = std::max(box.width(), box.height());
    // Written as a negated condition so that a NaN size is refused too.
    if (!(box.width() >= 1 && box.height() >= 1 && longest <= 14400))
      return Error::InvalidArgument(which + " of the blacked-out PDF has an impossible size");
    double dpi = limits.dots_per_inch;
    // Lowers the resolution to fit the longest side. A page 792 points long at 300 dpi needs 3300
    // pixels; were the limit 3000, dpi would become 3000 * 72 / 792, about 272.7.
    if (longest * dpi / 72.0 > limits.max_page_side_pixels)
      dpi = limits.max_page_side_pixels * 72.0 / longest;
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid() || image.format() != poppler::image::format_argb32)
      return Error::InvalidArgument(which + " of the blacked-out PDF cannot be drawn");
    // The page size is taken back from the drawn pixels, so the page keeps the picture's
    // proportions after the renderer's rounding.
    const double points = 72.0 / dpi;
    PagePicture picture = ToRgb(image, image.width() * points, image.height() * points);
    if (limits.read_words && std::chrono::steady_clock::now() < words_until) {
      // The words come from the blacked-out picture itself, so a hidden word cannot return.
      auto words = limits.read_words(picture);
      if (!words) return words.error();
      picture.words = std::move(*words);
    }
    if (auto s = writer.AddPage(picture); !s) return s.error();
    if (writer.size() > limits.max_output_bytes)
      return Error::InvalidArgument("the rebuilt copy would be larger than allowed");
  }
  return writer.Finish();
}

/// A strict reader of the picture PDF form: every byte must be where the writer puts it. With a
/// visitor, each page's picture is inflated and handed over with its text-layer words.
class PicturePdfForm {
 public:
  using Visitor = std::function<Status(const PagePicture&)>;
  // Both arguments are referred to, not copied, and have to outlive Check(). An object serves for
  // one Check(), as at_ and the counters are not reset.
  explicit PicturePdfForm(std::string_view pdf, const Visitor* visit = nullptr)
      : pdf_(pdf), visit_(visit) {}

  /// Whether the bytes are in the form; `visit_status()` carries a visitor's refusal.
  bool Check() {
    if (!Literal("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n")) return false;
    std::size_t pages_listed = 0;
    bool catalog = false;
    // Objects are recognised by their opening text. expect_ moves from page to content to picture
    // and back, so those three cannot be swapped, repeated or left out; the remaining kinds do not
    // move it.
    while (!pdf_.substr(at_).starts_with("xref\n")) {
      if (Number() < 1 || !Literal(" 0 obj\n")) return false;
      if (Literal("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ")) {
        if (expect_ != Expect::kPage || !Decimal(&page_.width_points) || !Literal(" ") ||
            !Decimal(&page_.height_points) || !Literal("] /Resources << /XObject << /P0 ") ||
            Number() < 1 || !Literal(" 0 R >>"))
          return false;
        const bool font = Literal(" /Font << /F0 ");
        if (font && (Number() < 1 || !Literal(" 0 R >>"))) return false;
        if (!Literal(" >> /Contents ") || Number() < 1 || !Literal(" 0 R")) return false;
        if (font && (!Literal(" /StructParents ") || Number() < 0)) return false;
        if (!Literal(" >>\nendobj\n")) return false;
        page_.words.clear();
        expect_ = Expect::kContent;
        ++pages_;
      } else if (Literal("<< /Length ")) {
        const long long length = Number();
        // Compared with the bytes left rather than added to at_, so a huge length cannot wrap
        // around.
        if (expect_ != Expect::kContent || length <= 0 || !Literal(" >>\nstream\n") ||
            static_cast<std::size_t>(length) > pdf_.size() - at_)
          return false;
        const std::size_t end = at_ + static_cast<std::size_t>(length);
        // The parser has to stop exactly at the declared length; extra bytes in the stream fail
        // here.
        if (!Content(end) || at_ != end || !Literal("\nendstream\nendobj\n")) return false;
        expect_ = Expect::kImage;
      } else if (Literal("<< /Type /XObject /Subtype /Image /Width ")) {
        const long long width = Number();
        if (expect_ != Expect::kImage || width <= 0 || !Literal(" /Height ")) return false;
        const long long height = Number();
        // With sides up to 100000, the byte count stays at or below 30 billion and both sides fit
        // an int.
        if (height <= 0 || width > 100'000 || height > 100'000 ||
            !Literal(" /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length "))
          return false;
        const long long length = Number();
        if (length <= 0 || !Literal(" >>\nstream\n") ||
            static_cast<std::size_t>(length) > pdf_.size() - at_)
          return false;
        const std::uint64_t pixels =
            static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 3;
        std::string* keep = nullptr;
        if (visit_ != nullptr) {
          // A visited picture is held whole in memory, so its size has a bound of 2 GiB; a plain
          // check inflates through a small buffer.
          if (pixels > (1ull << 31)) return false;
          page_.rgb.clear();
          keep = &page_.rgb;
        }
        if (!InflatesTo(pdf_.substr(at_, static_cast<std::size_t>(length)), pixels, keep))
          return false;
        at_ += static_cast<std::size_t>(length);
        if (!Literal("\nendstream\nendobj\n")) return false;
        expect_ = Expect::kPage;
        if (visit_ != nullptr) {
          page_.width = static_cast<int>(width);
          page_.height = static_cast<int>(height);
          // The visitor runs as soon as a picture is read, before the rest of the file is checked.
          // A visitor with side effects must therefore wait for the final status before relying on
          // them.
          if (auto s = (*visit_)(page_); !s) {
            visit_status_ = s;
            return false;
          }
          page_.rgb.clear();
          page_.rgb.shrink_to_fit();
        }
      } else if (Literal("<< /Type /Catalog /Pages 2 0 R")) {
        if (Literal(" /Lang (en-US) /MarkInfo << /Marked true >> /StructTreeRoot ")) {
          if (Number() < 1 || !Literal(" 0 R")) return false;
        }
        if (!Literal(" >>\nendobj\n")) return false;
        catalog = true;
      } else if (Literal("<< /Type /Pages /Count ")) {
        const long long count = Number();
        if (count <= 0 || !Literal(" /Kids [")) return false;
        while (!Literal("] >>\nendobj\n")) {
          if (Number() < 1 || !Literal(" 0 R ")) return false;
          ++pages_listed;
        }
        if (pages_listed != static_cast<std::size_t>(count)) return false;
      } else if (Literal(kFontObject)) {
      } else if (Literal("<< /Type /StructTreeRoot /K [")) {
        while (!Literal("] /ParentTree ")) {
          if (Number() < 1 || !Literal(" 0 R ")) return false;
        }
        if (Number() < 1 || !Literal(" 0 R >>\nendobj\n")) return false;
      } else if (Literal("<< /Nums [")) {
        while (!Literal("] >>\nendobj\n")) {
          if (Number() < 0 || !Literal(" [") || Number() < 1 || !Literal(" 0 R] ")) return false;
        }
      } else if (Literal("<< /Type /StructElem /S /P /P ")) {
        if (Number() < 1 || !Literal(" 0 R /Pg ") || Number() < 1 ||
            !Literal(" 0 R /K 0 >>\nendobj\n"))
          return false;
      } else {
        return false;
      }
    }
    // Ending on kPage means the last page has its picture too, and the page tree must list as many
    // pages as were read.
    if (!catalog || pages_ == 0 || pages_listed != pages_ || expect_ != Expect::kPage) return false;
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

  const Status& visit_status() const { return visit_status_; }

 private:
  enum class Expect { kPage, kContent, kImage };

  /// A page's content stream: the picture alone, or the picture marked as an artifact followed
  /// by the marked text layer.
  bool Content(std::size_t end) {
    // The opening marker decides which of the two forms follows; without it the stream ends right
    // after the picture.
    const bool marked = Literal("/Artifact BMC\n");
    if (!Literal("q ") || !Decimal() || !Literal(" 0 0 ") || !Decimal() ||
        !Literal(" 0 0 cm /P0 Do Q\n"))
      return false;
    if (!marked) return true;
    if (!Literal("EMC\n/P << /MCID 0 >> BDC\nq ") || !FineDecimal() || !Literal(" 0 0 ") ||
        !FineDecimal() || !Literal(" 0 0 cm BT 3 Tr /F0 1 Tf\n"))
      return false;
    for (;;) {
      if (Literal("ET Q\nEMC\n")) break;
      if (at_ >= end) return false;
      LayerWord word;
      const long long across = Number();
      if (across < 1 || !Literal(" 0 0 ")) return false;
      const long long tall = Number();
      if (tall < 1 || !Literal(" ")) return false;
      const long long left = Number();
      if (left < 0 || !Literal(" ")) return false;
      const long long bottom = Number();
      if (bottom < 0 || !Literal(" Tm <")) return false;
      std::string text;
      while (at_ + 1 < pdf_.size() && pdf_[at_] != '>') {
        // Two digits make a byte: "4A" is 4 * 16 + 10 = 74, the letter J. Lower-case digits are
        // refused because Hex() writes upper case.
        const int high = HexDigit(pdf_[at_]), low = HexDigit(pdf_[at_ + 1]);
        if (high < 0 || low < 0) return false;
        text += static_cast<char>(high * 16 + low);
        at_ += 2;
      }
      if (text.empty() || !Literal("> Tj\n")) return false;
      word.text = std::move(text);  // WinAnsi bytes
      // Number() can return up to 15 digits, so values are capped before they become int.
      word.left = static_cast<int>(std::min<long long>(left, INT_MAX));
      word.height = static_cast<int>(std::min<long long>(tall, INT_MAX));
      word.width = static_cast<int>(
          std::min<long long>(across * static_cast<long long>(word.text.size()) / 2, INT_MAX));
      // Recorded from the bottom; the page's height is known once its picture is read.
      word.top = static_cast<int>(std::min<long long>(bottom + tall, INT_MAX));
      page_.words.push_back(std::move(word));
    }
    return at_ <= end;
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Moves at_ on a match alone, which lets Check() try one form after another at the same place.
  // at_ must stay within pdf_, since substr() throws beyond its end.
  bool Literal(std::string_view text) {
    if (!pdf_.substr(at_).starts_with(text)) return false;
    at_ += text.size();
    return true;
  }
  /// Digits (at most 15); -1 when there are none.
  long long Number() {
    // Fifteen digits fit a long long, so the sum cannot overflow; a longer run leaves digits
    // behind and the literal that follows fails.
    long long value = 0;
    std::size_t digits = 0;
    while (at_ < pdf_.size() && pdf_[at_] >= '0' && pdf_[at_] <= '9' && digits < 15) {
      value = value * 10 + (pdf_[at_] - '0');
      ++at_;
      ++digits;
    }
    return digits == 0 ? -1 : value;
  }
  /// Digits, a point and `places` digits (as Number(double) and Fine() write them).
  bool Decimal(double* value = nullptr, int places = 2) {
    const long long whole = Number();
    if (whole < 0 || !Literal(".")) return false;
    double fraction = 0, scale = 1;
    for (int i = 0; i < places; ++i) {
      if (at_ >= pdf_.size() || pdf_[at_] < '0' || pdf_[at_] > '9') return false;
      scale /= 10;
      fraction += (pdf_[at_] - '0') * scale;
      ++at_;
    }
    if (value != nullptr) *value = static_cast<double>(whole) + fraction;
    return true;
  }
  bool FineDecimal() { return Decimal(nullptr, 6); }

  /// True when `data` is one zlib stream of exactly `size` bytes, with nothing after it; the
  /// bytes are kept in `keep` when given.
  static bool InflatesTo(std::string_view data, std::uint64_t size, std::string* keep) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    // The narrowing is covered by the size checks in CheckPicturePdfForm() and VisitPicturePdf().
    z.avail_in = static_cast<uInt>(data.size());
    std::string buffer(1u << 16, '\0');
    std::uint64_t produced = 0;
    int r = Z_OK;
    // Stops once more than `size` bytes have come out, so a small stream that expands enormously
    // costs one buffer beyond the declared size at most. Truncated input ends the loop with
    // Z_BUF_ERROR.
    while (r == Z_OK && produced <= size) {
      z.next_out = reinterpret_cast<Bytef*>(buffer.data());
      z.avail_out = static_cast<uInt>(buffer.size());
      r = inflate(&z, Z_NO_FLUSH);
      const std::size_t made = buffer.size() - z.avail_out;
      produced += made;
      if (keep != nullptr && produced <= size) keep->append(buffer.data(), made);
    }
    // Zero avail_in rules out bytes after the stream's end.
    const bool whole = r == Z_STREAM_END && z.avail_in == 0 && produced == size;
    inflateEnd(&z);
    return whole;
  }

  std::string_view pdf_;
  const Visitor* visit_ = nullptr;
  Status visit_status_;
  std::size_t at_ = 0;
  std::size_t pages_ = 0;
  // The page part due next; kPage also means that the last page is complete.
  Expect expect_ = Expect::kPage;
  PagePicture page_;
};

}  // namespace

Status CheckPicturePdfForm(std::string_view pdf) {
  // The size test comes first, because zlib counts input in uInt and Check() is not run on
  // anything longer.
  if (pdf.size() > std::numeric_limits<uInt>::max() || !PicturePdfForm(pdf).Check()) {
    return Error::InvalidArgument(
        "the blacked-out PDF is not one this server rebuilt from page pictures; black it out "
        "again");
  }
  return Status::Ok();
}

Result<std::string> WritePicturePdf(const std::vector<PagePicture>& pages, bool text_layer) {
  PicturePdfWriter writer(text_layer);
  for (const auto& page : pages) {
    if (auto s = writer.AddPage(page); !s) return s.error();
  }
  return writer.Finish();
}

Status VisitPicturePdf(std::string_view pdf,
                       const std::function<Status(const PagePicture&)>& visit) {
  // Word boxes are read bottom-up; the visitor sees them from the top, as they were written.
  const PicturePdfForm::Visitor flip = [&](const PagePicture& page) -> Status {
    // The reader stored bottom + height as top. With bottom 1530, height 20 and a page 1650 high,
    // 1650 - 1550 gives back 100. The copy is needed because the page arrives const.
    PagePicture turned = page;
    for (auto& word : turned.words) word.top = std::max(0, page.height - word.top);
    return visit(turned);
  };
  if (pdf.size() > std::numeric_limits<uInt>::max())
    return Error::InvalidArgument("the blacked-out PDF is too large");
  PicturePdfForm form(pdf, &flip);
  if (form.Check()) return Status::Ok();
  // A refusal by the visitor also makes Check() return false, so its own message has to be looked
  // for before the general one.
  if (!form.visit_status().ok()) return form.visit_status();
  return Error::InvalidArgument(
      "the blacked-out PDF is not one this server rebuilt from page pictures; black it out "
      "again");
}

Status CheckTextLayer(const PagePicture& page, int page_number,
                      const std::vector<std::string>& seen) {
  const std::string where = "page " + std::to_string(page_number);
  if (page.width <= 0 || page.height <= 0 || page.rgb.size() != PixelBytes(page.width, page.height))
    return Error::InvalidArgument(where + " of the blacked-out PDF does not match its picture");
  std::vector<std::string> known;
  known.reserve(seen.size());
  // The seen words are converted from UTF-8 here; words from the file are already WinAnsi and go
  // straight to ComparableWord() further down. Sorting is what binary_search() requires.
  for (const auto& word : seen) known.push_back(ComparableWord(ToWinAnsi(word)));
  std::sort(known.begin(), known.end());
  for (const auto& word : page.words) {
    // A word over solid black sits on a blacked-out area, whatever the recogniser says.
    const int left = std::clamp(word.left, 0, page.width);
    const int top = std::clamp(word.top, 0, page.height);
    const int right = std::clamp(word.left + word.width, 0, page.width);
    const int bottom = std::clamp(word.top + word.height, 0, page.height);
    std::uint64_t dark = 0, all = 0;
    for (int y = top; y < bottom; ++y) {
      const char* row = page.rgb.data() + PixelBytes(page.width, y);
      for (int x = left; x < right; ++x) {
        const auto* px =
            reinterpret_cast<const unsigned char*>(row + static_cast<std::size_t>(x) * 3);
        ++all;
        // A pixel counts as black when red, green and blue are all below 48.
        if (px[0] < 48 && px[1] < 48 && px[2] < 48) ++dark;
      }
    }
    // Nine tenths are enough, in whole numbers: 900 dark pixels of 1000 give 9000 >= 9000 and are
    // refused. An empty box skips this test and goes on to the comparison below.
    if (all > 0 && dark * 10 >= all * 9)
      return Error::InvalidArgument("the text layer of " + where +
                                    " holds a word that lies on a blacked-out area");
    const std::string comparable = ComparableWord(word.text);
    // A word of punctuation alone has nothing to compare and passes.
    if (comparable.empty()) continue;
    if (!std::binary_search(known.begin(), known.end(), comparable))
      return Error::InvalidArgument("the text layer of " + where +
                                    " holds a word that is not seen on the page picture");
  }
  return Status::Ok();
}

Result<std::string> RebuildFromPagePictures(std::string_view pdf, const RebuildLimits& limits) {
  sandbox::ChildLimits child;
  child.wall_time = limits.max_time;
  child.cpu_time = limits.max_time;
  child.memory_bytes = limits.max_memory_bytes;
  // RebuildHere() checks the size before Finish() adds the structure, page tree and table, so the
  // reply can be larger than max_output_bytes; the extra mebibyte leaves room for them.
  child.max_reply_bytes = limits.max_output_bytes + (1u << 20);
  auto ran = sandbox::RunInChild([&] { return RebuildHere(pdf, limits); }, child,
                                 "drawing the pages of the blacked-out PDF");
  if (!ran) return ran.error();
  return std::move(*ran);
}

}  // namespace tavrimo::redaction
