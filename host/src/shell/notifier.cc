/*
 * Sends a desktop notification over the session bus and reports the outcome through a callback.
 * notify moves the callback to the heap for the length of the call, and on_notify_done takes it
 * back when the answer arrives. If the bus cannot be reached, the callback runs before notify
 * returns.
 */
#include "shell/notifier.h"

#include <gio/gio.h>

#include <memory>

#include "shell/app_context.h"
#include "shell/main_loop.h"

namespace tavrimo::shell {
namespace {

constexpr int kCallTimeoutMs = 10000;

// Takes ownership of a non-null error: its text is copied into the status before it is freed.
// Stripping removes the D-Bus error name that GIO puts before a remote message.
Status take_error(GError* error) {
  if (g_dbus_error_is_remote_error(error)) g_dbus_error_strip_remote_error(error);
  Status status = Error::IO(error->message);
  g_error_free(error);
  return status;
}

void on_notify_done(GObject* source, GAsyncResult* result, gpointer data) {
  // Owned from the first line, so the callback is freed on each path, even if it throws.
  std::unique_ptr<Notifier::Done> done(static_cast<Notifier::Done*>(data));
  guarded("notification answer", [&] {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply == nullptr) {
      (*done)(take_error(error));
      return;
    }
    g_variant_unref(reply);
    (*done)(Status::Ok());
  });
}

}  // namespace

void Notifier::notify(const std::string& title, const std::string& body, Done done) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    done(take_error(error));
    return;
  }
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  const std::string app_name(kProductName);
  // Id 0 asks for a new notification rather than a replacement, and -1 leaves the expiry to the
  // service. Both builders are consumed here, and the call then takes the floating parameters.
  GVariant* parameters = g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0u, "", title.c_str(),
                                       body.c_str(), &actions, &hints, -1);
  auto pending = std::make_unique<Done>(std::move(done));
  g_dbus_connection_call(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "org.freedesktop.Notifications", "Notify", parameters,
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                         on_notify_done, pending.release());
  g_object_unref(bus);
}

}  // namespace tavrimo::shell
