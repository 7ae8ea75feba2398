#pragma once
// The stamp drawn on every page or picture of a review copy. Internal to src/render (it needs
// cairo's headers, which only these files get).

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>

namespace tavrimo::render {

/// Draws the stamp over a page of `width` × `height` user units: the line repeated diagonally
/// in light grey, and a footer band with the line in dark grey, shrunk to fit the width.
/// `unit` is the size of one typographic point in user units (1 for PDF pages).
void DrawReviewStamp(cairo_t* cr, double width, double height, std::string_view stamp_line,
                     double unit);

/// The footer part of the stamp alone (see DrawReviewStamp).
void DrawStampFooter(cairo_t* cr, double width, double height, std::string_view stamp_line,
                     double unit);

/// The diagonal part of the stamp alone, in light grey, as a transparent picture of a page of
/// `width` × `height` points (at up to two pixels a point, at most about four million pixels).
/// Kept as a picture on PDF pages so that the page's own text reads back cleanly.
cairo_surface_t* NewDiagonalLayer(double width, double height, std::string_view stamp_line,
                                  double* pixels_per_point);

struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;

/// A cairo write callback that appends to the std::string passed as its closure.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length);

}  // namespace tavrimo::render
