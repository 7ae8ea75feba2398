/*
 * Finds the handler for a request path by trying routes in order, with upgrade routes in a list of
 * their own, and builds simple responses. Find and FindUpgrade return pointers into the router's
 * own storage, so routes must be registered before requests are served: a later Add could move
 * them under a caller.
 */
#include "http/router.h"

#include <utility>

namespace tavrimo::http {

std::string_view TargetPath(std::string_view target) {
  // Without '?' or '#' the search gives npos, and substr then takes the whole target.
  return target.substr(0, target.find_first_of("?#"));
}

bool RouteMatches(std::string_view pattern, std::string_view path) {
  // The pattern "/files/" matches "/files/a" and "/files/" itself, but not "/files".
  if (!pattern.empty() && pattern.back() == '/') return path.starts_with(pattern);
  return pattern == path;
}

void Router::Add(std::string path, Handler handler, RouteOptions options) {
  routes_.push_back({std::move(path), std::move(handler), options});
}

void Router::AddUpgrade(std::string path, UpgradeHandler handler) {
  upgrades_.push_back({std::move(path), std::move(handler)});
}

void Router::SetFallback(Handler handler) { fallback_ = Route{"", std::move(handler), {}}; }

const Router::Route* Router::Find(std::string_view path) const {
  for (const auto& route : routes_) {
    // The first match wins, so an exact path must be added before a prefix that covers it.
    if (RouteMatches(route.path, path)) return &route;
  }
  return fallback_ ? &*fallback_ : nullptr;
}

Response Router::Dispatch(const Request& request, const RequestContext& context) const {
  if (const auto* route = Find(TargetPath(request.target())))
    return route->handler(request, context);
  return MakeResponse(request, beast_http::status::not_found, "not found\n", "text/plain");
}

const UpgradeHandler* Router::FindUpgrade(std::string_view path) const {
  for (const auto& route : upgrades_) {
    if (RouteMatches(route.path, path)) return &route.handler;
  }
  return nullptr;
}

Response MakeResponse(const Request& request, beast_http::status status, std::string body,
                      std::string_view content_type) {
  Response response{status, request.version()};
  response.set(beast_http::field::content_type, content_type);
  response.keep_alive(request.keep_alive());
  response.body() = std::move(body);
  // Sets Content-Length from the body, so it has to come after the body is in place.
  response.prepare_payload();
  return response;
}

Response JsonResponse(const Request& request, beast_http::status status, std::string body) {
  return MakeResponse(request, status, std::move(body), "application/json");
}

}  // namespace tavrimo::http
