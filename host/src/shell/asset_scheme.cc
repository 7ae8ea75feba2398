/*
 * Answers WebKit requests for the application's own URL scheme from the embedded assets.
 * Registration gives WebKit a heap-held share of the asset set, which comes back to the handler as
 * user data on each request. The handler resolves the path to a key, decodes that asset and
 * finishes the request with a stream, or with an error if that fails.
 */
#include "shell/asset_scheme.h"

#include <string>

#include "shell/app_context.h"
#include "shell/asset_lookup.h"
#include "shell/gobject_ref.h"
#include "shell/main_loop.h"

namespace tavrimo::shell {
namespace {

using SharedAssets = std::shared_ptr<const AssetSet>;

// WebKit does not take over the error, so it is freed here.
void fail_request(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, const AssetSet& assets) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const std::string key = resolve_asset_key(
      path != nullptr ? path : "", [&assets](std::string_view k) { return assets.contains(k); });
  Result<std::string> bytes = assets.decode(key);
  if (!bytes.ok()) {
    fail_request(request, bytes.error().message);
    return;
  }
  // Read before the bytes are moved away in the next step.
  const auto size = static_cast<gint64>(bytes->size());
  // GBytes will point into this string without copying, so the string goes on the heap and lives
  // until the free function deletes it.
  auto owned = std::make_unique<std::string>(std::move(*bytes));
  GBytes* body = g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer data) { std::unique_ptr<std::string> release(static_cast<std::string*>(data)); },
      owned.get());
  // GBytes owns the string from here on; keeping the unique_ptr as well would delete it twice.
  owned.release();
  auto stream = GObjectRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body));
  // The stream holds its own reference, so the body lasts as long as the stream needs it.
  g_bytes_unref(body);
  auto response = GObjectRef<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), size));
  // The type is a string_view, and the temporary string gives WebKit a NUL-terminated copy for the
  // call.
  webkit_uri_scheme_response_set_content_type(response.get(),
                                              std::string(asset_content_type(key)).c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  guarded("asset request", [&] {
    try {
      serve(request, **static_cast<SharedAssets*>(data));
    } catch (...) {
      // The request is finished before the exception travels on to guarded, so the page gets an
      // error and does not wait for an answer.
      fail_request(request, "asset request failed");
      throw;
    }
  });
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, std::shared_ptr<const AssetSet> assets) {
  const std::string scheme(kAssetScheme);
  // WebKit stores one raw pointer, so the shared_ptr itself is put on the heap. The destroy
  // callback deletes it and drops this share of the assets.
  auto holder = std::make_unique<SharedAssets>(std::move(assets));
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), on_scheme_request, holder.release(), [](gpointer data) {
        std::unique_ptr<SharedAssets> release(static_cast<SharedAssets*>(data));
      });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Pages of the scheme then count as a secure context, and the scheme can take part in CORS
  // requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tavrimo::shell
