#pragma once
// Routing of HTTP requests to handlers. A route's handler runs either on the connection's strand
// on one of the server's I/O threads (quick answers: health, static files), where it may block
// only briefly, or, when the route asks for it, on the server's bounded worker pool (anything
// that may take long: GraphQL, password hashing, uploads, mail). Handlers must be thread-safe.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrimo::http {

namespace beast_http = boost::beast::http;
using Request = beast_http::request<beast_http::string_body>;
using Response = beast_http::response<beast_http::string_body>;

struct RequestContext {
  /// The client's IP address, for throttling and logs: the peer's, or the forwarded address
  /// when the peer is a trusted reverse proxy.
  std::string remote_address;
  std::string peer_address;  // the TCP peer itself
};

/// Keeps a connection counted against the server's connection limit while it lives; an
/// upgrade handler holds it for as long as the upgraded connection is open.
using ConnectionLease = std::shared_ptr<void>;

/// How the server treats a route's requests.
struct RouteOptions {
  /// Largest request body admitted (413 past it); unset: the server's default.
  std::optional<std::size_t> body_limit;
  /// Run the handler on the worker pool instead of the I/O thread.
  bool on_worker = false;
};

using Handler = std::function<Response(const Request&, const RequestContext&)>;

/// Takes over a connection whose request asked for a WebSocket upgrade. The handler owns the
/// stream from then on (it typically starts a websocket session on it).
using UpgradeHandler = std::function<void(boost::beast::tcp_stream, Request, ConnectionLease)>;

/// Matches a request's path (without query) against registered routes in order of
/// registration. A route is an exact path, or a prefix when it ends in '/'.
class Router {
 public:
  void Add(std::string path, Handler handler, RouteOptions options = {});
  void AddUpgrade(std::string path, UpgradeHandler handler);
  /// The fallback answers requests no route matched (static files, or 404).
  void SetFallback(Handler handler);

  struct Route {
    std::string path;
    Handler handler;
    RouteOptions options;
  };
  /// The route for `path`: a registered one, else the fallback (nullptr when none).
  const Route* Find(std::string_view path) const;

  Response Dispatch(const Request& request, const RequestContext& context) const;
  const UpgradeHandler* FindUpgrade(std::string_view path) const;

 private:
  struct UpgradeRoute {
    std::string path;
    UpgradeHandler handler;
  };
  std::vector<Route> routes_;
  std::vector<UpgradeRoute> upgrades_;
  std::optional<Route> fallback_;
};

/// The path part of a request target.
std::string_view TargetPath(std::string_view target);
/// Whether `path` matches a route pattern (exact, or prefix when the pattern ends in '/').
bool RouteMatches(std::string_view pattern, std::string_view path);

/// Builds a response with the request's HTTP version and keep-alive flag.
Response MakeResponse(const Request& request, beast_http::status status, std::string body,
                      std::string_view content_type);
Response JsonResponse(const Request& request, beast_http::status status, std::string body);

}  // namespace tavrimo::http
