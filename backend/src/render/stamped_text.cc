// Plain text (notes, CSV, JSON) is set in a monospaced face on letter pages, long lines wrapped
// at the margin, and stamped like any other page. Bytes that are not UTF-8 show as U+FFFD.

#include <cairo-pdf.h>
#include <glib.h>

#include <string>
#include <vector>

#include "render/stamp_drawing.h"
#include "render/stamped_copy.h"

namespace tavrimo::render {
namespace {

// Sizes are in points, the unit of a cairo PDF surface. Text gets 612 - 2 * 54 = 504 across and
// 792 - 2 * 54 - 24 = 660 down, which at 11 a row makes 60 rows a page.
constexpr double kPageWidth = 612;
constexpr double kPageHeight = 792;
constexpr double kMargin = 54;
constexpr double kFooterRoom = 24;  // kept clear above the bottom margin for the stamp's footer
constexpr double kFontSize = 9;
constexpr double kLineHeight = 11;

/// `text` as valid UTF-8 without a leading byte-order mark.
std::string ValidUtf8(std::string_view text) {
  // GLib returns a new string that must be freed, so it is copied and released here. WrapLine
  // depends on the result being valid, because the GLib calls it steps with do not check their
  // input.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(valid);
  g_free(valid);
  if (out.rfind("\xEF\xBB\xBF", 0) == 0) out.erase(0, 3);
  return out;
}

/// One source line cut into rows of at most `columns` characters; tabs become spaces up to the
/// next multiple of four and other control characters are left out.
void WrapLine(std::string_view line, std::size_t columns, std::vector<std::string>& rows) {
  // Lets the last statement tell whether this line has produced a row yet, even if `rows` already
  // held others.
  const std::size_t before = rows.size();
  std::string row;
  std::size_t width = 0;
  const char* at = line.data();
  const char* end = line.data() + line.size();
  while (at < end) {
    const char* next = g_utf8_next_char(at);
    if (next > end) next = end;
    const gunichar c = g_utf8_get_char(at);
    if (c == '\t') {
      // The body runs at least once, so a tab at width 4 adds four spaces and one at width 5 adds
      // three. Near the margin it stops at `columns`.
      do {
        row += ' ';
        ++width;
      } while (width % 4 != 0 && width < columns);
    } else if (!g_unichar_iscntrl(c)) {
      row.append(at, static_cast<std::size_t>(next - at));
      ++width;
    }
    if (width >= columns) {
      rows.push_back(std::move(row));
      row.clear();
      width = 0;
    }
    at = next;
  }
  // An empty line still gives one empty row and so keeps its height, while a line that exactly
  // fills its last row gets no empty row after it.
  if (!row.empty() || rows.size() == before) rows.push_back(std::move(row));
}

void UseTextFont(cairo_t* cr) {
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  cairo_set_source_rgb(cr, 0, 0, 0);
}

}  // namespace

Result<std::string> StampText(std::string_view text, std::string_view stamp_line,
                              const StampLimits& limits) {
  if (text.size() > limits.max_text_bytes)
    return Error::InvalidArgument("the text is too long for a review copy");
  const auto started = std::chrono::steady_clock::now();
  const std::string clean = ValidUtf8(text);

  std::string out;
  SurfacePtr surface(
      cairo_pdf_surface_create_for_stream(AppendToString, &out, kPageWidth, kPageHeight));
  CairoPtr cr(cairo_create(surface.get()));
  UseTextFont(cr.get());
  cairo_text_extents_t glyph;
  cairo_text_extents(cr.get(), "M", &glyph);
  // One glyph is measured for the whole monospaced face. The fallback of 9 * 0.6 = 5.4 would give
  // 504 / 5.4, cut down to 93 columns.
  const double advance = glyph.x_advance > 0 ? glyph.x_advance : kFontSize * 0.6;
  const auto columns = static_cast<std::size_t>((kPageWidth - 2 * kMargin) / advance);
  const auto rows_per_page =
      static_cast<int>((kPageHeight - 2 * kMargin - kFooterRoom) / kLineHeight);

  double layer_scale = 1;
  SurfacePtr layer(NewDiagonalLayer(kPageWidth, kPageHeight, stamp_line, &layer_scale));
  int pages = 0;
  int row_on_page = 0;
  const auto finish_page = [&]() -> Status {
    cairo_save(cr.get());
    cairo_scale(cr.get(), 1 / layer_scale, 1 / layer_scale);
    cairo_set_source_surface(cr.get(), layer.get(), 0, 0);
    cairo_paint(cr.get());
    cairo_restore(cr.get());
    DrawStampFooter(cr.get(), kPageWidth, kPageHeight, stamp_line, 1.0);
    cairo_show_page(cr.get());
    // The footer is drawn outside the save and restore pair, so font and color are set again for
    // the next page's rows.
    UseTextFont(cr.get());
    row_on_page = 0;
    if (++pages > limits.max_pages)
      return Error::InvalidArgument("the text is too long for a review copy");
    if (std::chrono::steady_clock::now() - started > limits.max_time)
      return Error::InvalidArgument("the text takes too long to turn into a review copy");
    return Status::Ok();
  };

  std::vector<std::string> rows;
  std::size_t start = 0;
  // With `<=`, empty text still yields one empty line and therefore one stamped page. At the last
  // line `stop` is the text's size, so `start` moves past it and the loop ends.
  while (start <= clean.size()) {
    std::size_t stop = clean.find('\n', start);
    if (stop == std::string::npos) stop = clean.size();
    std::string_view line(clean.data() + start, stop - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    rows.clear();
    WrapLine(line, columns, rows);
    for (const auto& row : rows) {
      // A page is closed when a further row needs room, not when it fills up, so exactly 60 rows
      // make one page and no blank second one.
      if (row_on_page == rows_per_page) {
        if (auto s = finish_page(); !s) return s.error();
      }
      cairo_move_to(cr.get(), kMargin, kMargin + kFontSize + row_on_page * kLineHeight);
      cairo_show_text(cr.get(), row.c_str());
      ++row_on_page;
    }
    start = stop + 1;
  }
  if (auto s = finish_page(); !s) return s.error();
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
    return Error::InvalidArgument("the text cannot be drawn");
  cr.reset();
  // Finishing writes the end of the PDF into `out`, so the status is checked after it and `out` is
  // returned only then.
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return Error::InvalidArgument("the review copy could not be written");
  surface.reset();
  return out;
}

}  // namespace tavrimo::render
