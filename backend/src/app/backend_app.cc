#include "app/backend_app.h"

#include "app/api_key.h"
#include "app/data_service.h"
#include "app/graphql_http.h"
#include "app/service_adapters.h"
#include "app/static_handler.h"
#include "auth/cognito_handler.h"
#include "auth/user_pool.h"
#include "mail/outbox.h"
#include "objects/object_service.h"
#include "realtime/hub.h"
#include "store/directory_store.h"

namespace tavrimo::app {

namespace beast_http = boost::beast::http;

void AddBaseRoutes(http::Router& router, const BackendOptions& options) {
  router.Add("/health", [](const http::Request& request, const http::RequestContext&) {
    return http::JsonResponse(request, beast_http::status::ok,
                              R"({"status":"ok","service":"tavrimo_backend"})");
  });
  if (!options.ui_dir.empty()) router.SetFallback(MakeStaticHandler(options.ui_dir));
}

std::shared_ptr<http::Router> BuildRouter(const BackendOptions& options) {
  auto router = std::make_shared<http::Router>();
  AddBaseRoutes(*router, options);
  return router;
}

struct Backend::Parts {
  std::unique_ptr<store::Store> store;
  std::shared_ptr<store::StoreDirectory> directory;
  std::unique_ptr<mail::OutboxMailer> mailer;
  std::shared_ptr<auth::UserPool> pool;
  objects::ObjectService objects;
  std::shared_ptr<realtime::Hub> hub;
  std::unique_ptr<HubDeskEventSink> desk_events;
  std::unique_ptr<PresignedUploads> uploads;
  std::shared_ptr<DataService> data;
};

Backend::Backend(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

Backend::~Backend() { Shutdown(); }

void Backend::Shutdown() {
  if (parts_ && parts_->hub) parts_->hub->CloseAll();
}

Result<std::unique_ptr<Backend>> Backend::Open(const BackendOptions& options, http::Router& router) {
  auto parts = std::make_unique<Parts>();
  auto store = store::Store::Open(options.data_dir, graphql::EmbeddedSchema());
  if (!store) return store.error();
  parts->store = std::move(store).value();
  parts->directory = std::make_shared<store::StoreDirectory>(*parts->store);
  parts->mailer = std::make_unique<mail::OutboxMailer>(options.data_dir / "outbox", "no-reply@tavrimo.local");
  auth::UserPoolOptions pool_options;
  pool_options.data_dir = options.data_dir;
  auto pool = auth::UserPool::Open(pool_options, *parts->directory, *parts->mailer);
  if (!pool) return pool.error();
  parts->pool = std::shared_ptr<auth::UserPool>(std::move(pool).value());
  auto api_key = LoadOrCreateApiKey(options.data_dir);
  if (!api_key) return api_key.error();
  auto objects = objects::OpenObjectService({options.data_dir, options.public_base_url});
  if (!objects) return objects.error();
  parts->objects = std::move(objects).value();

  realtime::HubOptions hub_options;
  hub_options.api_key_valid = [key = *api_key](std::string_view given) { return given == key; };
  parts->hub = std::make_shared<realtime::Hub>(parts->pool, hub_options);
  parts->desk_events = std::make_unique<HubDeskEventSink>(parts->hub);
  parts->uploads = std::make_unique<PresignedUploads>(parts->objects.presigner);
  parts->data = std::make_shared<DataService>(*parts->store, *parts->uploads, *parts->desk_events);

  auto endpoint = std::make_shared<GraphqlEndpoint>();
  endpoint->service = parts->data;
  endpoint->verifier = parts->pool;
  endpoint->directory = parts->directory;
  endpoint->api_key = *api_key;

  AddBaseRoutes(router, options);
  router.Add(kGraphqlPath, MakeGraphqlHandler(endpoint));
  router.AddUpgrade(std::string(realtime::kRealtimePath), parts->hub->MakeUpgradeHandler());
  auth::AddUserPoolRoutes(router, parts->pool);
  router.Add(std::string(objects::kObjectsPathPrefix),
             objects::MakeObjectHandler(parts->objects.store, parts->objects.presigner, {}));
  return std::make_unique<Backend>(std::move(parts));
}

}  // namespace tavrimo::app
