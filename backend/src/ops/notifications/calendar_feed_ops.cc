// setCalendarFeed: a member's personal deadline feed. `status` says whether it is on; `rotate`
// issues a new secret address (replacing any earlier one, which stops answering at once) and
// returns it this one time; `disable` turns the feed off. Only the secret's hash is stored, and
// the address is never written to the audit trail or any log.

#include <chrono>

#include "ops/notifications/calendar_feed_address.h"
#include "ops/notifications/member_lookup.h"
#include "ops/registrations.h"
#include "ops/shared/audit.h"
#include "ops/shared/link_secrets.h"
#include "ops/shared/op_helpers.h"
#include "store/calendar_feeds.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

json FeedReply(bool enabled, const std::string& url = "") {
  json reply = {{"enabled", enabled}};
  if (!url.empty()) reply["url"] = url;
  return json(reply.dump());
}

Status AuditFeedChange(OpEnv& env, const char* type) {
  AuditEntry entry;
  entry.type = type;
  entry.desk = false;
  entry.payload = {{"userId", env.caller.user_id}};
  return WriteAudit(env.models, env.caller, entry, env.desk_events);
}

Result<json> SetCalendarFeed(StagedEnv& env, const json& args) {
  const std::string op = TextArg(args, "op");
  if (op != "status" && op != "rotate" && op != "disable")
    return Error::InvalidArgument("op must be status, rotate or disable");
  const std::string base = env.services.link_base_url;
  return env.transact([&](OpEnv& store) -> Result<json> {
    // Only members of the agency have a feed (the token names the agency).
    if (auto member = LoadCallerMembership(store); !member) return member.error();
    auto& db = store.models.db();
    const std::string& tenant = store.caller.tenant_id;
    const std::string& user = store.caller.user_id;
    if (op == "status") {
      auto enabled = store::CalendarFeedEnabled(db, tenant, user);
      if (!enabled) return enabled.error();
      return FeedReply(*enabled);
    }
    if (op == "disable") {
      if (auto s = store::RemoveCalendarFeed(db, tenant, user); !s) return s.error();
      if (auto s = AuditFeedChange(store, "calendar-feed.disabled"); !s) return s.error();
      return FeedReply(false);
    }
    const std::string secret = links::NewSecret();
    const auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    if (auto s = store::ReplaceCalendarFeed(db, tenant, user, links::Hash(secret), now_ms); !s)
      return s.error();
    if (auto s = AuditFeedChange(store, "calendar-feed.issued"); !s) return s.error();
    return FeedReply(true, CalendarFeedAddress(base, secret));
  });
}

}  // namespace

void RegisterCalendarFeedOps(OpRegistry& registry) {
  registry.AddStaged("setCalendarFeed", SetCalendarFeed);
}

}  // namespace tavrimo::ops
