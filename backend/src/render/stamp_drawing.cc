#include "render/stamp_drawing.h"

#include <algorithm>
#include <cmath>

namespace tavrimo::render {
namespace {

constexpr const char* kStampFont = "DejaVu Sans";

void UseFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, kStampFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

/// The line in light grey, repeated along rows that run from the lower left to the upper right
/// corner, so that no part of the page can be cut away without cutting through it.
void DrawDiagonal(cairo_t* cr, double width, double height, const std::string& line, double unit) {
  cairo_save(cr);
  cairo_translate(cr, width / 2, height / 2);
  cairo_rotate(cr, -std::atan2(height, width));
  UseFont(cr, 13 * unit);
  cairo_set_source_rgba(cr, 0.55, 0.55, 0.55, 0.28);
  const std::string spaced = line + "     ";
  const double step_x = std::max(TextWidth(cr, spaced), 40 * unit);
  const double step_y = 110 * unit;
  const double reach = std::hypot(width, height) / 2;
  int row = 0;
  for (double y = -reach; y <= reach; y += step_y, ++row) {
    // Every other row is shifted by half a line so the words do not form columns.
    const double shift = (row % 2) * step_x / 2;
    for (double x = -reach - step_x + shift; x <= reach; x += step_x) {
      cairo_move_to(cr, x, y);
      cairo_show_text(cr, line.c_str());
    }
  }
  cairo_restore(cr);
}

/// A light band along the bottom edge with the line in dark grey, shrunk to fit the width.
void DrawFooter(cairo_t* cr, double width, double height, const std::string& line, double unit) {
  cairo_save(cr);
  const double margin = 6 * unit;
  double size = 8 * unit;
  UseFont(cr, size);
  const double room = std::max(width - 2 * margin, 1.0);
  const double natural = TextWidth(cr, line);
  if (natural > room) {
    size = std::max(size * room / natural, 3 * unit);
    UseFont(cr, size);
  }
  const double band = size * 2.2;
  cairo_rectangle(cr, 0, height - band, width, band);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
  cairo_move_to(cr, margin, height - band / 2 + size * 0.35);
  cairo_show_text(cr, line.c_str());
  cairo_restore(cr);
}

}  // namespace

void DrawStampFooter(cairo_t* cr, double width, double height, std::string_view stamp_line,
                     double unit) {
  DrawFooter(cr, width, height, std::string(stamp_line), unit);
}

cairo_surface_t* NewDiagonalLayer(double width, double height, std::string_view stamp_line,
                                  double* pixels_per_point) {
  const double scale = std::min(2.0, std::sqrt(4'000'000.0 / (width * height)));
  *pixels_per_point = scale;
  cairo_surface_t* layer = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, std::max(1, static_cast<int>(std::ceil(width * scale))),
      std::max(1, static_cast<int>(std::ceil(height * scale))));
  cairo_t* cr = cairo_create(layer);
  cairo_scale(cr, scale, scale);
  DrawDiagonal(cr, width, height, std::string(stamp_line), 1.0);
  cairo_destroy(cr);
  cairo_surface_flush(layer);
  return layer;
}

void DrawReviewStamp(cairo_t* cr, double width, double height, std::string_view stamp_line,
                     double unit) {
  const std::string line(stamp_line);
  DrawDiagonal(cr, width, height, line, unit);
  DrawFooter(cr, width, height, line, unit);
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace tavrimo::render
