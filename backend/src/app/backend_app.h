#pragma once
// Wires the backend together for `serve`: the store, the user pool, objects, the realtime hub
// and the GraphQL endpoint, all on one router.

#include <filesystem>
#include <memory>
#include <string>

#include "core/result.h"
#include "http/router.h"

namespace tavrimo::app {

struct BackendOptions {
  std::filesystem::path data_dir;
  std::filesystem::path ui_dir;    // built interface; empty → no static serving
  std::string public_base_url;     // how browsers reach this server, e.g. "http://127.0.0.1:8787"
  int job_workers = 2;             // threads for background work (scans, unpacking, text)
  std::filesystem::path virus_db;  // virus signatures; empty → ClamAV's usual folder
  // The hosted bot check on public forms: used when its secret is set, otherwise our own proof
  // of work. The secret is never logged.
  std::string turnstile_secret;
  std::string turnstile_verify_url;  // empty → the provider's own address
  // Agencies' portals answer at `<slug>.<portal_base>` too; the interface is built with the same
  // base (VITE_PORTAL_BASE).
  std::string portal_base = "portal.tavrimo.example";
  // Whether the public client (API key) may introspect the GraphQL schema; staff always may.
  bool api_key_introspection = false;
};

/// How the backend sends mail (invitations, reset codes, letters to requesters).
struct MailOptions {
  std::string smtp_relay;  // "HOST:PORT" of the mail relay; empty → mail goes to DATA/outbox
  std::string from = "no-reply@tavrimo.local";  // sender address of outgoing mail
};

/// Builds the router: health check, then the static interface as the fallback.
std::shared_ptr<http::Router> BuildRouter(const BackendOptions& options);
void AddBaseRoutes(http::Router& router, const BackendOptions& options);

/// Everything `serve` runs. Owns the services behind the router's handlers.
class Backend {
 public:
  /// Opens the services and adds their routes to `router` (health and static files included).
  /// Call before the server runs: the router is not locked.
  static Result<std::unique_ptr<Backend>> Open(const BackendOptions& options, http::Router& router,
                                               const MailOptions& mail = {});
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  /// Stops the background work and closes realtime connections (before the server stops).
  void Shutdown();

  struct Parts;
  explicit Backend(std::unique_ptr<Parts> parts);

 private:
  std::unique_ptr<Parts> parts_;
};

}  // namespace tavrimo::app
