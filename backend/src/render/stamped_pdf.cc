// Each page is drawn again with Poppler's printing path onto a cairo PDF surface (text stays
// text, pictures stay pictures), then the stamp goes on top. Pages are drawn one at a time, so
// memory stays that of one page whatever the document's length.

#include <cairo-pdf.h>
#include <poppler.h>

#include <memory>

#include "render/stamp_drawing.h"
#include "render/stamped_copy.h"

namespace tavrimo::render {
namespace {

struct GObjectDeleter {
  void operator()(void* object) const { g_object_unref(object); }
};
struct GBytesDeleter {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
struct GErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};

using DocumentPtr = std::unique_ptr<PopplerDocument, GObjectDeleter>;
using PagePtr = std::unique_ptr<PopplerPage, GObjectDeleter>;

Result<DocumentPtr> OpenDocument(std::string_view pdf) {
  // Static bytes: the document is closed before `pdf` goes away.
  std::unique_ptr<GBytes, GBytesDeleter> bytes(g_bytes_new_static(pdf.data(), pdf.size()));
  GError* raw_error = nullptr;
  DocumentPtr document(poppler_document_new_from_bytes(bytes.get(), nullptr, &raw_error));
  std::unique_ptr<GError, GErrorDeleter> error(raw_error);
  if (!document) {
    const bool locked =
        error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
    return Error::InvalidArgument(locked ? "the PDF is protected by a password"
                                         : "the PDF cannot be read (damaged or not a PDF)");
  }
  return document;
}

}  // namespace

Result<std::string> StampPdf(std::string_view pdf, std::string_view stamp_line,
                             const StampLimits& limits) {
  if (pdf.size() > limits.max_source_bytes)
    return Error::InvalidArgument("the PDF is too large for a review copy");
  const auto started = std::chrono::steady_clock::now();
  auto document = OpenDocument(pdf);
  if (!document) return document.error();
  const int pages = poppler_document_get_n_pages(document->get());
  if (pages <= 0) return Error::InvalidArgument("the PDF has no pages");
  if (pages > limits.max_pages)
    return Error::InvalidArgument("the PDF has more than " + std::to_string(limits.max_pages) +
                                  " pages, too many for a review copy");

  // The diagonal layer of the last page size, reused while pages keep that size so that the
  // copy holds the picture once rather than once a page.
  SurfacePtr layer;
  double layer_width = 0;
  double layer_height = 0;
  double layer_scale = 1;

  std::string out;
  SurfacePtr surface(cairo_pdf_surface_create_for_stream(AppendToString, &out, 612, 792));
  CairoPtr cr(cairo_create(surface.get()));
  for (int index = 0; index < pages; ++index) {
    PagePtr page(poppler_document_get_page(document->get(), index));
    if (!page) return Error::InvalidArgument("a page of the PDF cannot be read");
    double width = 0;
    double height = 0;
    poppler_page_get_size(page.get(), &width, &height);
    if (!(width > 1 && height > 1 && width < 14400 && height < 14400))
      return Error::InvalidArgument("a page of the PDF has an impossible size");
    cairo_pdf_surface_set_size(surface.get(), width, height);
    cairo_save(cr.get());
    poppler_page_render_for_printing(page.get(), cr.get());
    cairo_restore(cr.get());
    if (!layer || layer_width != width || layer_height != height) {
      layer.reset(NewDiagonalLayer(width, height, stamp_line, &layer_scale));
      layer_width = width;
      layer_height = height;
    }
    cairo_save(cr.get());
    cairo_scale(cr.get(), 1 / layer_scale, 1 / layer_scale);
    cairo_set_source_surface(cr.get(), layer.get(), 0, 0);
    cairo_paint(cr.get());
    cairo_restore(cr.get());
    DrawStampFooter(cr.get(), width, height, stamp_line, 1.0);
    cairo_show_page(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
      return Error::InvalidArgument("a page of the PDF cannot be drawn");
    if (std::chrono::steady_clock::now() - started > limits.max_time)
      return Error::InvalidArgument("the PDF takes too long to turn into a review copy");
  }
  cr.reset();
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return Error::InvalidArgument("the review copy could not be written");
  surface.reset();
  return out;
}

}  // namespace tavrimo::render
