#pragma once
// Routing of HTTP requests to handlers. Handlers run on a connection's strand on one of the
// server's I/O threads; they may block briefly (a database call) but never wait on the network.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrimo::http {

namespace beast_http = boost::beast::http;
using Request = beast_http::request<beast_http::string_body>;
using Response = beast_http::response<beast_http::string_body>;

struct RequestContext {
  std::string remote_address;  // peer IP address, for throttling and logs
};

using Handler = std::function<Response(const Request&, const RequestContext&)>;

/// Takes over a connection whose request asked for a WebSocket upgrade. The handler owns the
/// stream from then on (it typically starts a websocket session on it).
using UpgradeHandler = std::function<void(boost::beast::tcp_stream, Request)>;

/// Matches a request's path (without query) against registered routes in order of
/// registration. A route is an exact path, or a prefix when it ends in '/'.
class Router {
 public:
  void Add(std::string path, Handler handler);
  void AddUpgrade(std::string path, UpgradeHandler handler);
  /// The fallback answers requests no route matched (static files, or 404).
  void SetFallback(Handler handler);

  Response Dispatch(const Request& request, const RequestContext& context) const;
  const UpgradeHandler* FindUpgrade(std::string_view path) const;

 private:
  struct Route {
    std::string path;
    Handler handler;
  };
  struct UpgradeRoute {
    std::string path;
    UpgradeHandler handler;
  };
  std::vector<Route> routes_;
  std::vector<UpgradeRoute> upgrades_;
  Handler fallback_;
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
