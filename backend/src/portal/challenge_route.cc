/*
 * Serves proof-of-work challenges as JSON over GET. Other methods are answered before the limiter
 * is asked, so they use up none of an address's allowance, and a refused address causes no
 * challenge to be issued.
 */
#include "portal/challenge_route.h"

namespace tavrimo::portal {

namespace beast_http = boost::beast::http;

http::Handler MakeChallengeHandler(std::shared_ptr<ProofOfWork> puzzles, PublicGate& gate) {
  return [puzzles = std::move(puzzles), &gate](const http::Request& request,
                                               const http::RequestContext& context) {
    if (request.method() != beast_http::verb::get) {
      auto response = http::MakeResponse(request, beast_http::status::method_not_allowed,
                                         "method not allowed\n", "text/plain");
      response.set(beast_http::field::allow, "GET");
      return response;
    }
    if (!gate.challenges().Allow(context.remote_address)) {
      auto busy = http::JsonResponse(request, beast_http::status::too_many_requests,
                                     R"({"error":"too many challenges; try again later"})");
      busy.set(beast_http::field::retry_after, "60");
      return busy;
    }
    auto response = http::JsonResponse(request, beast_http::status::ok, puzzles->Issue().dump());
    // ProofOfWork accepts each challenge once, so a cached copy given to a second visitor would
    // fail when redeemed.
    response.set(beast_http::field::cache_control, "no-store");
    return response;
  };
}

}  // namespace tavrimo::portal
