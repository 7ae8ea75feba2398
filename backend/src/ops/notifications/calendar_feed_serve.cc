/*
 * Turns a feed secret into calendar text inside one store read. The hash of the secret selects the
 * feed's owner, whose tenant scopes the lists that follow: memberships, to find the owner's own
 * record, then requests and work orders, from which the deadlines are worked out and written. A
 * failed read comes back as an error, while a secret that opens nothing comes back as an empty
 * optional, so the caller can tell the two apart.
 */
#include "ops/notifications/calendar_feed_serve.h"

#include <vector>

#include "ops/notifications/calendar_feed_document.h"
#include "ops/shared/link_secrets.h"
#include "store/calendar_feeds.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Follows next_token until a page comes without one, so a tenant with more than kMaxListLimit
// records is still read whole. A failed page discards what was gathered.
Result<std::vector<json>> FeedListAll(store::ModelStore& models, const std::string& tenant,
                                      const char* model) {
  std::vector<json> out;
  store::ListRequest request;
  request.model = models.schema().FindModel(model);
  request.limit = store::kMaxListLimit;
  for (;;) {
    auto page = models.List(tenant, request);
    if (!page) return page.error();
    for (auto& item : page->items) out.push_back(std::move(item));
    if (!page->next_token) break;
    request.next_token = page->next_token;
  }
  return out;
}

}  // namespace

Result<std::optional<std::string>> ServeCalendarFeed(store::Store& store, const std::string& secret,
                                                     std::time_t now) {
  return store.Read([&](store::ModelStore& models) -> Result<std::optional<std::string>> {
    auto owner = store::FindCalendarFeed(models.db(), links::Hash(secret));
    if (!owner) return owner.error();
    if (!owner->has_value()) return std::optional<std::string>();
    const std::string tenant = (*owner)->tenant_id;
    auto members = FeedListAll(models, tenant, "Membership");
    if (!members) return members.error();
    // Points into `members`, which has to stay alive and unchanged until the deadlines are
    // computed.
    const json* member = nullptr;
    for (const auto& m : *members) {
      if (m.value("userId", "") == (*owner)->user_id) member = &m;
    }
    if (member == nullptr) return std::optional<std::string>();
    // A status that is missing or not text passes; a text other than "active" closes the feed.
    const json status = member->value("status", json(nullptr));
    if (status.is_string() && status != "active") return std::optional<std::string>();
    auto requests = FeedListAll(models, tenant, "Request");
    if (!requests) return requests.error();
    auto orders = FeedListAll(models, tenant, "WorkOrder");
    if (!orders) return orders.error();
    const auto deadlines = MemberDeadlines(*member, *requests, *orders);
    return std::optional<std::string>(WriteCalendarFeed(deadlines, "Tavrimo deadlines", now));
  });
}

}  // namespace tavrimo::ops
