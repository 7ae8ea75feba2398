// Pictures are decoded with gdk-pixbuf, scaled down to a screen-sized copy while they are read
// (the decoder learns the size from the header first, so an oversized picture is refused
// before its pixels are allocated), composed over white and stamped with cairo.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "render/stamp_drawing.h"
#include "render/stamped_copy.h"

namespace tavrimo::render {
namespace {

struct GObjectDeleter {
  void operator()(void* object) const { g_object_unref(object); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, GObjectDeleter>;

/// A loader must be closed before it is released (closing discards a half-read picture).
class Loader {
 public:
  Loader() : raw_(gdk_pixbuf_loader_new()) {}
  ~Loader() {
    if (!closed_) gdk_pixbuf_loader_close(raw_, nullptr);
    g_object_unref(raw_);
  }
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  GdkPixbufLoader* get() const { return raw_; }
  bool Close() {
    closed_ = true;
    GError* error = nullptr;
    const bool ok = gdk_pixbuf_loader_close(raw_, &error);
    if (error != nullptr) g_error_free(error);
    return ok;
  }

 private:
  GdkPixbufLoader* raw_;
  bool closed_ = false;
};

struct SizeCheck {
  const StampLimits* limits = nullptr;
  bool too_large = false;
};

void OnSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto* check = static_cast<SizeCheck*>(data);
  if (width <= 0 || height <= 0 ||
      static_cast<long long>(width) * height > check->limits->max_source_pixels) {
    check->too_large = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);  // a zero size makes the decoder stop here
    return;
  }
  const int side = check->limits->max_image_side;
  if (width <= side && height <= side) return;
  const double scale = static_cast<double>(side) / std::max(width, height);
  gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(width * scale)),
                             std::max(1, static_cast<int>(height * scale)));
}

Result<PixbufPtr> Decode(std::string_view image, const StampLimits& limits) {
  SizeCheck check{&limits};  // outlives the loader, whose closing may still report a size
  Loader loader;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(OnSizePrepared), &check);
  // Fed in pieces so that a picture refused by its header is not decoded any further.
  constexpr std::size_t kPiece = 64 * 1024;
  for (std::size_t at = 0; at < image.size(); at += kPiece) {
    const std::size_t length = std::min(kPiece, image.size() - at);
    GError* error = nullptr;
    const bool ok = gdk_pixbuf_loader_write(
        loader.get(), reinterpret_cast<const guchar*>(image.data() + at), length, &error);
    if (error != nullptr) g_error_free(error);
    if (check.too_large)
      return Error::InvalidArgument("the picture is too large for a review copy");
    if (!ok) return Error::InvalidArgument("the picture cannot be read (damaged or not a picture)");
  }
  const bool closed = loader.Close();
  if (check.too_large) return Error::InvalidArgument("the picture is too large for a review copy");
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (!closed || decoded == nullptr)
    return Error::InvalidArgument("the picture cannot be read (damaged or not a picture)");
  PixbufPtr upright(gdk_pixbuf_apply_embedded_orientation(decoded));
  if (!upright) return Error::InvalidArgument("the picture cannot be read");
  return upright;
}

/// An opaque cairo surface of the picture laid over white.
Result<SurfacePtr> OverWhite(GdkPixbuf* pixbuf) {
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
    return Error::InvalidArgument("the picture has a colour layout this server cannot draw");
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (channels != (alpha ? 4 : 3))
    return Error::InvalidArgument("the picture has a colour layout this server cannot draw");
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return Error::InvalidArgument("the picture is too large for a review copy");
  cairo_surface_flush(surface.get());
  const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
  const int source_stride = gdk_pixbuf_get_rowstride(pixbuf);
  unsigned char* target = cairo_image_surface_get_data(surface.get());
  const int target_stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    const guchar* in = source + static_cast<std::ptrdiff_t>(y) * source_stride;
    auto* out =
        reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * target_stride);
    for (int x = 0; x < width; ++x, in += channels) {
      const unsigned a = alpha ? in[3] : 255u;
      const auto over_white = [a](unsigned c) { return (c * a + 255u * (255u - a) + 127u) / 255u; };
      out[x] = (over_white(in[0]) << 16) | (over_white(in[1]) << 8) | over_white(in[2]);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace

Result<std::string> StampImage(std::string_view image, std::string_view stamp_line,
                               const StampLimits& limits) {
  if (image.size() > limits.max_source_bytes)
    return Error::InvalidArgument("the picture is too large for a review copy");
  auto pixbuf = Decode(image, limits);
  if (!pixbuf) return pixbuf.error();
  auto surface = OverWhite(pixbuf->get());
  if (!surface) return surface.error();
  const double width = cairo_image_surface_get_width(surface->get());
  const double height = cairo_image_surface_get_height(surface->get());
  {
    CairoPtr cr(cairo_create(surface->get()));
    // One point of stamp text per 1/612 of the shorter side, as on a letter page, but never
    // so small that the footer cannot be read on a small picture.
    DrawReviewStamp(cr.get(), width, height, stamp_line,
                    std::max(std::min(width, height) / 612, 1.0));
  }
  cairo_surface_flush(surface->get());
  std::string out;
  if (cairo_surface_write_to_png_stream(surface->get(), AppendToString, &out) !=
      CAIRO_STATUS_SUCCESS)
    return Error::InvalidArgument("the review copy could not be written");
  return out;
}

bool CanReadImageType(std::string_view content_type) {
  if (content_type.substr(0, 6) != "image/") return false;
  GSList* formats = gdk_pixbuf_get_formats();
  bool found = false;
  for (GSList* item = formats; item != nullptr && !found; item = item->next) {
    auto* format = static_cast<GdkPixbufFormat*>(item->data);
    if (gdk_pixbuf_format_is_disabled(format)) continue;
    gchar** types = gdk_pixbuf_format_get_mime_types(format);
    for (gchar** type = types; type != nullptr && *type != nullptr; ++type) {
      if (content_type == *type) {
        found = true;
        break;
      }
    }
    g_strfreev(types);
  }
  g_slist_free(formats);
  return found;
}

}  // namespace tavrimo::render
