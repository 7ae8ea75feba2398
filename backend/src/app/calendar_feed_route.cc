/*
 * Answers GET and HEAD requests for a calendar whose address is a secret in the path. The handler
 * takes the secret out of the path, asks for the feed as of the current time, and sends refusals
 * and feeds alike through one helper so that they carry the same protective headers. It keeps a
 * reference to the store, which must outlive the handler.
 */
#include "app/calendar_feed_route.h"

#include <ctime>
#include <iostream>

#include "ops/notifications/calendar_feed_address.h"
#include "ops/notifications/calendar_feed_serve.h"

namespace tavrimo::app {
namespace {

namespace bh = http::beast_http;

http::Response FeedAnswer(const http::Request& request, bh::status status, std::string body,
                          const char* type) {
  auto response = http::MakeResponse(request, status, std::move(body), type);
  response.set(bh::field::cache_control, "private, no-store");
  response.set("X-Content-Type-Options", "nosniff");
  response.set("Referrer-Policy", "no-referrer");
  return response;
}

}  // namespace

http::Handler MakeCalendarFeedHandler(store::Store& store) {
  return [&store](const http::Request& request, const http::RequestContext&) {
    const bool head = request.method() == bh::verb::head;
    if (!head && request.method() != bh::verb::get) {
      auto response =
          FeedAnswer(request, bh::status::method_not_allowed, "method not allowed\n", "text/plain");
      response.set(bh::field::allow, "GET, HEAD");
      return response;
    }
    const auto secret = ops::CalendarFeedSecretOf(http::TargetPath(request.target()));
    if (!secret) return FeedAnswer(request, bh::status::not_found, "not found\n", "text/plain");
    auto feed = ops::ServeCalendarFeed(store, *secret, std::time(nullptr));
    if (!feed) {
      // The address is a secret: the failure is logged without it.
      std::cerr << "[calendar-feed] feed failed: " << feed.error().message << "\n";
      return FeedAnswer(request, bh::status::internal_server_error, "internal error\n",
                        "text/plain");
    }
    // A secret with no feed behind it gets the same 404 as a path that holds no secret, so the
    // answer does not tell the two apart.
    if (!feed->has_value())
      return FeedAnswer(request, bh::status::not_found, "not found\n", "text/plain");
    // Taken before the body is moved out: a HEAD answer has no body but still states the length
    // that a GET would have.
    const std::size_t size = (*feed)->size();
    auto response = FeedAnswer(request, bh::status::ok, head ? std::string() : std::move(**feed),
                               "text/calendar; charset=utf-8");
    if (head) response.content_length(size);
    return response;
  };
}

}  // namespace tavrimo::app
