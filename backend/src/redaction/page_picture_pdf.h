#pragma once
// A blacked-out PDF is kept only as the server rebuilt it: every page of the submitted copy is
// drawn to a picture (by Poppler, in a child process with time and memory limits), and a new PDF
// is written that holds those pictures and nothing else. Whatever else the submitted file
// carried (unreferenced objects, hidden strings, thumbnails, annotations, comments, earlier
// revisions) does not survive, because nothing of it is copied.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tavrimo::redaction {

struct PagePicture;

/// One word of a page's text layer: its text (UTF-8) and its box in the page picture's pixels,
/// from the top-left corner.
struct LayerWord {
  std::string text;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

/// Reads the words shown on a page picture (text recognition, supplied by a higher layer).
using WordReader = std::function<Result<std::vector<LayerWord>>(const PagePicture&)>;

struct RebuildLimits {
  int dots_per_inch = 150;
  int max_pages = 500;
  int max_page_side_pixels = 5000;  // larger pages are drawn at a lower resolution
  std::chrono::seconds max_time{300};
  std::uint64_t max_memory_bytes = 2ull << 30;
  std::uint64_t max_output_bytes = 512ull << 20;
  /// When set, each page also gets an invisible text layer of the words read from its picture,
  /// tagged as the page's paragraph for screen readers.
  WordReader read_words;
};

/// One page picture: 8-bit RGB rows, top to bottom, no padding, and the page's size in points.
struct PagePicture {
  int width = 0;
  int height = 0;
  std::string rgb;  // width * height * 3 bytes
  double width_points = 0;
  double height_points = 0;
  std::vector<LayerWord> words;  // the text layer; empty for none
};

/// A PDF whose every page shows one picture across the whole page and holds nothing else (no
/// text, fonts, properties, annotations or other objects). With `text_layer`, each page also
/// carries its words as invisible text in a standard font (never embedded), marked as the
/// page's paragraph, the picture marked as an artifact, and the document tagged (structure
/// tree, language). InvalidArgument for no pages or a picture whose bytes do not match its size.
Result<std::string> WritePicturePdf(const std::vector<PagePicture>& pages, bool text_layer = false);

/// Calls `visit` with each page of a PDF in the form WritePicturePdf writes: its picture (RGB)
/// and its text-layer words (boxes rounded to whole pixels). InvalidArgument as
/// CheckPicturePdfForm; whatever `visit` answers.
Status VisitPicturePdf(std::string_view pdf,
                       const std::function<Status(const PagePicture&)>& visit);

/// The text layer must show only what the picture shows: no word may lie on a blacked-out
/// (solid black) area, and every word must be among `seen`, the words (UTF-8) recognised on the
/// picture itself; letters and digits are compared, without case. `page` is as VisitPicturePdf
/// gives it (words in WinAnsi). InvalidArgument naming the page and the problem (never the
/// hidden word).
Status CheckTextLayer(const PagePicture& page, int page_number,
                      const std::vector<std::string>& seen);

/// Ok only when `pdf` is exactly in the form WritePicturePdf writes: the fixed objects, and
/// picture data that inflates to exactly its pixels. Copies stored before the server rebuilt
/// them, or replaced since, fail; InvalidArgument says so. Reads no PDF library.
Status CheckPicturePdfForm(std::string_view pdf);

/// The rebuilt copy of `pdf` (see above). InvalidArgument in the reviewer's words when Poppler
/// cannot open or draw it, it is too long, or drawing it passes the limits. Never throws.
Result<std::string> RebuildFromPagePictures(std::string_view pdf, const RebuildLimits& limits = {});

}  // namespace tavrimo::redaction
