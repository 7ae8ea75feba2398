/*
 * Assembles the server: it opens the stores and services, connects them to each other, starts the
 * background work and adds the HTTP and realtime routes. Backend::Open does this in dependency
 * order and collects what it builds in one Parts object, which the finished Backend owns. Many
 * services and callbacks keep plain references or pointers into Parts, so its member order and
 * lifetime matter. Uploads flow from the object route through the recorder to the job workers, and
 * desk events go out through the realtime hub. Shutdown stops the sources of work before it closes
 * the hub.
 */
#include "app/backend_app.h"

#include <iostream>

#include "app/api_key.h"
#include "app/calendar_feed_route.h"
#include "app/data_service.h"
#include "app/graphql_http.h"
#include "app/pool_member_accounts.h"
#include "app/service_adapters.h"
#include "app/static_handler.h"
#include "app/stored_object_reader.h"
#include "app/upload_recorder.h"
#include "auth/cognito_handler.h"
#include "auth/user_pool.h"
#include "branding/branding_assets.h"
#include "branding/checked_images.h"
#include "branding/public_image_http.h"
#include "core/constant_time.h"
#include "jobs/file_pipeline.h"
#include "jobs/job_runner.h"
#include "mail/address.h"
#include "mail/mail_settings.h"
#include "objects/object_service.h"
#include "ocr/intake_ocr_service.h"
#include "ops/admin/admin_support.h"
#include "ops/notifications/calendar_feed_address.h"
#include "portal/challenge_route.h"
#include "portal/siteverify_client.h"
#include "portal/spent_challenge_store.h"
#include "realtime/hub.h"
#include "render/review_copy_service.h"
#include "schedule/deadline_scheduler.h"
#include "schedule/file_purge.h"
#include "store/directory_store.h"

namespace tavrimo::app {

namespace beast_http = boost::beast::http;

// The health answer is a fixed text that touches no store, so it reports only that the server is
// answering. Without a UI folder no fallback is set.
void AddBaseRoutes(http::Router& router, const BackendOptions& options) {
  router.Add("/health", [](const http::Request& request, const http::RequestContext&) {
    return http::JsonResponse(request, beast_http::status::ok,
                              R"({"status":"ok","service":"tavrimo_backend"})");
  });
  if (!options.ui_dir.empty())
    router.SetFallback(MakeStaticHandler(options.ui_dir, options.portal_base));
}

// Gives a router with the base routes alone, for use without an opened Backend.
std::shared_ptr<http::Router> BuildRouter(const BackendOptions& options) {
  auto router = std::make_shared<http::Router>();
  AddBaseRoutes(*router, options);
  return router;
}

// Members are destroyed in reverse order, so a member must stand below those it refers to. The
// data service, for example, comes after the mailer, OCR and review copy services whose raw
// pointers it is given.
struct Backend::Parts {
  std::unique_ptr<store::Store> store;
  std::shared_ptr<store::StoreDirectory> directory;
  std::unique_ptr<mail::Mailer> mailer;
  std::unique_ptr<mail::LetterMailerService> letters;
  std::unique_ptr<ocr::IntakeOcrService> intake_ocr;
  std::unique_ptr<ObjectStoreReader> stored_objects;
  std::unique_ptr<render::ReviewCopyService> review_copies;
  std::shared_ptr<auth::UserPool> pool;
  std::unique_ptr<PoolMemberAccounts> accounts;
  objects::ObjectService objects;
  std::shared_ptr<realtime::Hub> hub;
  std::unique_ptr<HubDeskEventSink> desk_events;
  std::unique_ptr<PresignedUploads> uploads;
  std::shared_ptr<portal::ProofOfWork> puzzles;
  std::unique_ptr<portal::PublicGate> public_gate;
  // Shared because the GraphQL endpoint in the router holds it as well.
  std::shared_ptr<DataService> data;
  // Background work; declared last so that it stops before what it uses goes away.
  std::unique_ptr<scan::VirusScanner> scanner;
  std::unique_ptr<jobs::FileJobServices> file_jobs;
  std::unique_ptr<jobs::JobRunner> jobs;
  std::unique_ptr<schedule::DeadlineScheduler> scheduler;
  std::unique_ptr<schedule::FilePurger> purger;
};

Backend::Backend(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// When Open fails, no Backend exists yet and this does not run; the Parts are then simply
// destroyed in reverse member order.
Backend::~Backend() { Shutdown(); }

// The scheduler, the purger and the job workers stop first and the hub closes last, because the
// scheduler and the file jobs publish desk events through it. The destructor calls this again
// after an explicit shutdown, so the calls made here have to bear being repeated.
void Backend::Shutdown() {
  if (parts_ && parts_->scheduler) parts_->scheduler->Stop();
  if (parts_ && parts_->purger) parts_->purger->Stop();
  if (parts_ && parts_->jobs) parts_->jobs->Stop();
  if (parts_ && parts_->hub) parts_->hub->CloseAll();
}

/// The hosted check when the deployment has the provider's secret, otherwise our own puzzles.
static Result<std::unique_ptr<portal::BotCheck>> MakeBotCheck(
    const BackendOptions& options, const std::shared_ptr<portal::ProofOfWork>& puzzles) {
  // The secret alone decides which check is used. A verify address without a secret has no effect.
  if (options.turnstile_secret.empty()) {
    std::cerr << "tavrimo_backend: public forms use the built-in proof-of-work check" << std::endl;
    return std::unique_ptr<portal::BotCheck>(std::make_unique<portal::ProofOfWorkCheck>(puzzles));
  }
  portal::SiteVerifyOptions verify;
  // An empty setting leaves the default address of SiteVerifyOptions in place.
  if (!options.turnstile_verify_url.empty()) verify.verify_url = options.turnstile_verify_url;
  auto client = portal::SiteVerifyClient::Create(std::move(verify));
  if (!client) return client.error();
  std::cerr << "tavrimo_backend: public forms use the hosted bot check" << std::endl;
  return std::unique_ptr<portal::BotCheck>(std::make_unique<portal::TurnstileCheck>(
      options.turnstile_secret, std::shared_ptr<portal::TurnstileVerifier>(std::move(*client))));
}

/// The job workers (with the virus scanner opened before) and the deadline reminders.
static Status StartBackgroundWork(Backend::Parts& parts, const BackendOptions& options) {
  // Kept in Parts and not as a local, because the registered jobs go on using it after this
  // function returns. It is declared above the runner and so outlives it.
  parts.file_jobs =
      std::make_unique<jobs::FileJobServices>(jobs::FileJobServices{*parts.store,
                                                                    *parts.objects.store,
                                                                    *parts.scanner,
                                                                    *parts.desk_events,
                                                                    {},
                                                                    jobs::SystemMsClock(),
                                                                    nullptr});
  jobs::RunnerOptions runner_options;
  runner_options.workers = options.job_workers;
  parts.jobs = std::make_unique<jobs::JobRunner>(*parts.store, runner_options);
  // The handlers are registered before Start, so a worker cannot pick up a queued file job that
  // has no handler yet.
  jobs::RegisterFileJobs(*parts.jobs, *parts.file_jobs);
  // On failure neither the scheduler nor the purger is created, and Open passes the error on.
  if (auto s = parts.jobs->Start(); !s) return s;
  parts.scheduler = std::make_unique<schedule::DeadlineScheduler>(*parts.store, *parts.desk_events);
  parts.scheduler->Start();
  parts.purger = std::make_unique<schedule::FilePurger>(*parts.store, *parts.objects.store);
  parts.purger->Start();
  return Status::Ok();
}

// Each step that can fail comes before the first route is added, so an error leaves the caller's
// router as it was. What was already built is released with the local Parts.
Result<std::unique_ptr<Backend>> Backend::Open(const BackendOptions& options, http::Router& router,
                                               const MailOptions& mail_options) {
  auto parts = std::make_unique<Parts>();
  auto store = store::Store::Open(options.data_dir, graphql::EmbeddedSchema());
  if (!store) return store.error();
  parts->store = std::move(store).value();
  parts->directory = std::make_shared<store::StoreDirectory>(*parts->store);
  // A bad sender address stops the start here, before a mailer is built from it.
  if (!mail::IsPlainAddress(mail_options.from))
    return Error::InvalidArgument("mail sender must be an e-mail address");
  mail::MailSettings mail_settings;
  mail_settings.from = mail_options.from;
  mail_settings.outbox = options.data_dir / "outbox";
  // The relay is optional, but one that is given and cannot be parsed stops the start instead of
  // being ignored.
  if (!mail_options.smtp_relay.empty()) {
    auto relay = mail::ParseSmtpRelay(mail_options.smtp_relay);
    if (!relay) return relay.error();
    mail_settings.relay = *relay;
  }
  parts->mailer = mail::MakeMailer(mail_settings);
  parts->letters = std::make_unique<mail::LetterMailerService>(mail_settings);
  auth::UserPoolOptions pool_options;
  pool_options.data_dir = options.data_dir;
  auto pool = auth::UserPool::Open(pool_options, *parts->directory, *parts->mailer);
  if (!pool) return pool.error();
  parts->pool = std::shared_ptr<auth::UserPool>(std::move(pool).value());
  // One key serves two places: the hub's check of realtime connections and the GraphQL endpoint
  // further down.
  auto api_key = LoadOrCreateApiKey(options.data_dir);
  if (!api_key) return api_key.error();
  auto objects = objects::OpenObjectService({options.data_dir, options.public_base_url});
  if (!objects) return objects.error();
  parts->objects = std::move(objects).value();

  realtime::HubOptions hub_options;
  // The callback holds its own copy of the key, since the local result is gone once Open returns.
  hub_options.api_key_valid = [key = *api_key](std::string_view given) {
    return ConstantTimeEquals(given, key);
  };
  // Holds the directory by shared pointer, so it stays alive as long as the callback does. Only
  // success or the error is passed on; the membership found is dropped.
  hub_options.member_check = [directory = parts->directory](const auth::Claims& claims) -> Status {
    auto membership = auth::FindActiveMembership(*directory, claims);
    if (!membership) return membership.error();
    return Status::Ok();
  };
  parts->hub = std::make_shared<realtime::Hub>(parts->pool, hub_options);
  // A sign-out ends the user's open subscriptions at once, not only at their next event.
  parts->pool->SetSignOutListener([hub = std::weak_ptr<realtime::Hub>(parts->hub)](
                                      const std::string& user_id, const std::string& origin_jti) {
    // The hub already holds the pool. A strong pointer back from the pool's listener would form a
    // cycle that keeps both alive, so the hub is held weakly and a sign-out after its end does
    // nothing.
    if (auto live = hub.lock()) live->EndSessionsOf(user_id, origin_jti);
  });
  parts->desk_events = std::make_unique<HubDeskEventSink>(parts->hub);
  parts->uploads = std::make_unique<PresignedUploads>(parts->objects.presigner);
  parts->intake_ocr = std::make_unique<ocr::IntakeOcrService>(parts->objects.store);
  auto challenge_key = portal::LoadOrCreateChallengeKey(options.data_dir.string());
  if (!challenge_key) return challenge_key.error();
  portal::ProofOfWork::Options puzzle_options;
  // Spent challenges are recorded through the store and not just in this object.
  puzzle_options.spent = std::make_shared<portal::StoredSpentChallenges>(*parts->store);
  parts->puzzles = std::make_shared<portal::ProofOfWork>(*challenge_key, puzzle_options);
  // The same puzzle object goes into the built-in check and, further down, into the challenge
  // route, so the puzzles handed out there are the ones the check knows. With the hosted check the
  // route still gets it.
  auto bot_check = MakeBotCheck(options, parts->puzzles);
  if (!bot_check) return bot_check.error();
  parts->public_gate = std::make_unique<portal::PublicGate>(std::move(*bot_check));
  parts->stored_objects = std::make_unique<ObjectStoreReader>(parts->objects.store);
  parts->accounts = std::make_unique<PoolMemberAccounts>(*parts->pool);
  // These are plain pointers into Parts, and the callback captures one too. All the fields must be
  // set before the data service is built, since it receives this struct in its constructor.
  OptionalServices optional{parts->letters.get(), parts->intake_ocr.get(),
                            [accounts = parts->accounts.get()](ops::OpRegistry& registry) {
                              ops::RegisterAccountOps(registry, *accounts);
                            }};
  optional.stored_objects = parts->stored_objects.get();
  parts->review_copies = std::make_unique<render::ReviewCopyService>(parts->objects.store);
  optional.review_copies = parts->review_copies.get();
  optional.link_base_url = options.public_base_url;
  // The scanner is opened first: without signatures, administrators see a standing warning.
  auto opened = scan::OpenClamavScanner(options.virus_db.empty() ? scan::DefaultSignatureDir()
                                                                 : options.virus_db);
  if (!opened) return opened.error();
  // Missing signatures do not stop the start: the reason goes to the log and to the data service,
  // while a scanner that cannot be opened at all ends it above.
  if (!opened->skip_reason.empty()) {
    std::cerr << "tavrimo_backend: WARNING: uploads will not be scanned for viruses: "
              << opened->skip_reason << std::endl;
    optional.virus_scanning_off = opened->skip_reason;
  }
  parts->scanner = std::move(opened->scanner);
  optional.public_gate = parts->public_gate.get();
  optional.api_key_introspection = options.api_key_introspection;
  parts->data =
      std::make_shared<DataService>(*parts->store, *parts->uploads, *parts->desk_events, optional);
  // Checked before the workers start, so a data service that is not ready ends the start without
  // background jobs having run.
  if (auto ready = parts->data->Ready(); !ready) return ready.error();

  // Has to come before the upload route is set up, because the callback there captures the job
  // runner that is created in this step.
  if (auto s = StartBackgroundWork(*parts, options); !s) return s.error();

  auto endpoint = std::make_shared<GraphqlEndpoint>();
  endpoint->service = parts->data;
  endpoint->verifier = parts->pool;
  endpoint->directory = parts->directory;
  endpoint->api_key = *api_key;

  AddBaseRoutes(router, options);
  router.Add(kGraphqlPath, MakeGraphqlHandler(endpoint), GraphqlRouteOptions());
  router.Add(portal::kChallengePath,
             portal::MakeChallengeHandler(parts->puzzles, *parts->public_gate));
  router.AddUpgrade(std::string(realtime::kRealtimePath), parts->hub->MakeUpgradeHandler());
  auth::AddUserPoolRoutes(router, parts->pool);
  objects::ObjectHttpOptions object_options;
  // Branding images are checked once, as they are uploaded; the public handler shares the
  // verdicts so it does not parse them again on every GET.
  auto checked_images = std::make_shared<branding::CheckedImages>();
  object_options.check_upload = [checked_images](const objects::ObjectGrant& grant,
                                                 std::string_view type, std::string_view body) {
    return checked_images->CheckUpload(grant, type, body);
  };
  // Captures plain pointers to the store and the runner, so uploads must not be served once the
  // Backend is gone.
  object_options.on_stored = [store = parts->store.get(),
                              jobs = parts->jobs.get()](const objects::ObjectInfo& stored) {
    // The object is already stored at this point, so a failure to record it is logged and not
    // returned to the uploader. The workers are woken in both cases.
    if (auto s = RecordStoredUpload(*store, stored); !s) {
      std::cerr << "[objects] cannot record upload " << stored.key << ": " << s.error().message
                << "\n";
    }
    jobs->Wake();  // its scan was queued
  };
  // Uploads are written to disk as they are checked: on the workers, with the object limit.
  http::RouteOptions object_route;
  // Leaves 65,536 bytes above the object limit, so a body slightly over that limit still gets past
  // the route and reaches the object handler.
  object_route.body_limit = objects::kDefaultMaxObjectBytes + 64 * 1024;
  object_route.on_worker = true;
  router.Add(std::string(objects::kObjectsPathPrefix),
             objects::MakeObjectHandler(parts->objects.store, parts->objects.presigner,
                                        std::move(object_options)),
             object_route);
  // Branding images are public (portal, letters): read-only, checked, on the workers.
  http::RouteOptions branding_route;
  branding_route.on_worker = true;
  router.Add(std::string(branding::kPublicPathPrefix),
             branding::MakePublicImageHandler(parts->objects.store, checked_images),
             branding_route);
  // Personal calendar feeds: read-only, on the workers (a feed may list thousands of dates).
  http::RouteOptions feed_route;
  feed_route.on_worker = true;
  router.Add(std::string(ops::kCalendarFeedPathPrefix), MakeCalendarFeedHandler(*parts->store),
             feed_route);
  // Moving the owner leaves the Parts object at its address on the heap, so the pointers captured
  // by the routes and services above remain valid.
  return std::make_unique<Backend>(std::move(parts));
}

}  // namespace tavrimo::app
