/*
 * Draws the window icon with cairo, hands it to GTK as the default, and later saves that same icon
 * as a PNG. GTK's default icon list is the only link between the two steps, so exporting needs an
 * earlier successful install.
 */
#include "shell/app_icon.h"

#include <filesystem>
#include <system_error>

#include "shell/app_context.h"
#include "shell/gobject_ref.h"
#include "shell/gtk_compat.h"

namespace tavrimo::shell {

void install_default_window_icon() {
  constexpr int kSize = 64;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  // A rounded navy square with a white "T": the product's mark.
  const double radius = 12.0;
  // Starts with no current point, so no line leads into the first arc. Each later arc is joined to
  // the previous one by a straight edge.
  cairo_new_sub_path(cr);
  cairo_arc(cr, kSize - radius, radius, radius, -G_PI / 2, 0);
  cairo_arc(cr, kSize - radius, kSize - radius, radius, 0, G_PI / 2);
  cairo_arc(cr, radius, kSize - radius, radius, G_PI / 2, G_PI);
  cairo_arc(cr, radius, radius, radius, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.11, 0.23, 0.42);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 14, 14, 36, 9);
  // The stem spans x from 27.5 to 36.5, centred on 32 like the bar above it, which spans 14 to 50.
  cairo_rectangle(cr, 27.5, 14, 9, 36);
  cairo_fill(cr);
  cairo_destroy(cr);
  // The pixbuf holds its own copy of the pixels, so the surface can be destroyed next.
  auto pixbuf =
      GObjectRef<GdkPixbuf>::adopt(gdk_pixbuf_get_from_surface(surface, 0, 0, kSize, kSize));
  cairo_surface_destroy(surface);
  if (pixbuf) gtk_window_set_default_icon(pixbuf.get());
}

Result<std::string> export_default_window_icon() {
  GList* icons = gtk_window_get_default_icon_list();
  if (icons == nullptr) return Error::NotFound("asset not found: default window icon");
  // The list belongs to the caller but the icons in it do not, so only the list is freed below.
  auto* pixbuf = static_cast<GdkPixbuf*>(icons->data);
  const std::filesystem::path dir = std::filesystem::path(g_get_user_cache_dir()) / kAppId;
  std::error_code error;
  // This overload reports failure without throwing; if the directory is missing, the save below
  // fails and supplies the error.
  std::filesystem::create_directories(dir, error);
  const std::string file = (dir / "tray-icon.png").string();
  GError* save_error = nullptr;
  const gboolean saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &save_error, nullptr);
  g_list_free(icons);
  if (saved == FALSE) {
    // Copied into a string before the GError that owns the text is freed.
    std::string message =
        save_error != nullptr ? save_error->message : "cannot write the tray icon";
    if (save_error != nullptr) g_error_free(save_error);
    return Error::IO(message);
  }
  return file;
}

}  // namespace tavrimo::shell
