#include "app/backend_app.h"

#include "app/static_handler.h"

namespace tavrimo::app {

namespace beast_http = boost::beast::http;

std::shared_ptr<http::Router> BuildRouter(const BackendOptions& options) {
  auto router = std::make_shared<http::Router>();
  router->Add("/health", [](const http::Request& request, const http::RequestContext&) {
    return http::JsonResponse(request, beast_http::status::ok,
                              R"({"status":"ok","service":"tavrimo_backend"})");
  });
  if (!options.ui_dir.empty()) router->SetFallback(MakeStaticHandler(options.ui_dir));
  return router;
}

}  // namespace tavrimo::app
