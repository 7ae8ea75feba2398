// Confirming a request into a campaign and taking it out again. A campaign is a label on its
// requests (campaignGroupId, campaignRole) plus the server's own row for the group (its main
// request and member count, store/campaign_groups.h): nothing about a request's clock, files or
// letters changes. A request belongs to at most one campaign, and the main request leaves last.
//
// Two officers may confirm the same detected group at once, each with a group id of their own.
// The detected group's reference is claimed by the first main request confirmed with it; every
// later confirmation that names the same reference joins that group instead (a second main
// request joins as a member), so both end in one campaign.

#include <algorithm>

#include "core/json_text.h"
#include "ops/registrations.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "store/campaign_groups.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxGroupId = 64;
constexpr std::size_t kMaxDetectorRef = 200;

bool IsGroupIdText(const std::string& id) {
  return !id.empty() && id.size() <= kMaxGroupId &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-';
         });
}

std::string NameOf(const json& request) {
  const std::string display = TextArg(request, "displayId");
  return display.empty() ? "That request" : display;
}

Status WriteCampaignAudit(OpEnv& env, const std::string& type, const std::string& request_id,
                          json payload) {
  AuditEntry entry;
  entry.type = type;
  entry.request_id = request_id;
  entry.payload = std::move(payload);
  return WriteAudit(env.models, env.caller, entry, env.desk_events);
}

Result<json> ConfirmCampaignMembership(OpEnv& env, const json& args) {
  const std::string request_id = TextArg(args, "requestId");
  std::string group_id = TextArg(args, "groupId");
  std::string role = TextArg(args, "role");
  const std::string master_id = TextArg(args, "masterRequestId");
  const std::string detector_ref = TextArg(args, "detectorRef");
  if (role != "master" && role != "member")
    return Error::InvalidArgument("role must be master or member");
  if (!IsGroupIdText(group_id))
    return Error::InvalidArgument("groupId must be up to 64 letters, digits and hyphens");
  if (detector_ref.size() > kMaxDetectorRef || !IsValidUtf8(detector_ref))
    return Error::InvalidArgument("detectorRef is not a detected group's reference");
  if (role == "master" && master_id.empty())
    return Error::InvalidArgument("masterRequestId is required when confirming the master");
  if (role == "master" && master_id != request_id)
    return Error::InvalidArgument("the main request is its own masterRequestId");
  if (role == "member" && !master_id.empty()) {
    if (auto s = RequireInTenant(env, "Request", master_id); !s) return s.error();
  }

  auto request = LoadInTenant(env, "Request", request_id);
  if (!request) return request.error();
  auto& db = env.models.db();
  const std::string& tenant = env.caller.tenant_id;

  // Another officer confirmed the same detected group first: this request joins theirs.
  bool joined_other = false;
  if (!detector_ref.empty()) {
    auto claimed = store::FindCampaignGroupByDetector(db, tenant, detector_ref);
    if (!claimed) return claimed.error();
    if (*claimed && (*claimed)->group_id != group_id) {
      group_id = (*claimed)->group_id;
      joined_other = true;
    }
  }
  auto group = store::FindCampaignGroup(db, tenant, group_id);
  if (!group) return group.error();
  if (!*group) {
    if (role != "master")
      return Error::InvalidArgument("confirm the campaign's main request before its members");
    if (auto s = store::CreateCampaignGroup(db, tenant, {group_id, request_id, detector_ref, 0});
        !s) {
      return s.error();
    }
  } else if (role == "master" && (*group)->master_request_id != request_id) {
    if (!joined_other) return Error::Conflict("this campaign already has a main request");
    role = "member";
  } else if ((*group)->master_request_id == request_id) {
    role = "master";  // the main request stays the main request
  }

  const std::string current_group = TextArg(*request, "campaignGroupId");
  if (!current_group.empty() && current_group != group_id)
    return Error::Conflict(NameOf(*request) + " is already in another campaign");
  if (current_group == group_id && TextArg(*request, "campaignRole") == role)
    return json(true);  // confirmed before: nothing changes
  auto updated = env.models.Update(
      env.Model("Request"), tenant,
      {{"id", request_id}, {"campaignGroupId", group_id}, {"campaignRole", role}});
  if (!updated) return updated.error();
  if (current_group.empty()) {
    if (auto s = store::CountCampaignMembers(db, tenant, group_id, 1); !s) return s.error();
  }
  json payload = {{"groupId", group_id}, {"role", role}};
  if (!detector_ref.empty()) payload["detectorRef"] = detector_ref;
  if (auto s = WriteCampaignAudit(env, "campaign.member_confirmed", request_id, payload); !s)
    return s.error();
  return json(true);
}

Result<json> RemoveCampaignMembership(OpEnv& env, const json& args) {
  const std::string request_id = TextArg(args, "requestId");
  auto request = LoadInTenant(env, "Request", request_id);
  if (!request) return request.error();
  const std::string group_id = TextArg(*request, "campaignGroupId");
  if (group_id.empty()) return json(true);  // on its own already
  auto& db = env.models.db();
  const std::string& tenant = env.caller.tenant_id;
  auto group = store::FindCampaignGroup(db, tenant, group_id);
  if (!group) return group.error();
  // Without its main request a campaign could not be answered: the main request leaves last.
  if (*group && (*group)->master_request_id == request_id && (*group)->members > 1)
    return Error::Conflict(
        "The main request stays while others are grouped with it — use Dissolve to un-group "
        "everything.");
  auto updated = env.models.Update(
      env.Model("Request"), tenant,
      {{"id", request_id}, {"campaignGroupId", nullptr}, {"campaignRole", nullptr}});
  if (!updated) return updated.error();
  if (*group) {
    if (auto s = store::CountCampaignMembers(db, tenant, group_id, -1); !s) return s.error();
  }
  if (auto s =
          WriteCampaignAudit(env, "campaign.member_removed", request_id, {{"groupId", group_id}});
      !s) {
    return s.error();
  }
  return json(true);
}

}  // namespace

void RegisterCampaignMembershipOps(OpRegistry& registry) {
  registry.Add("confirmCampaignMembership", ConfirmCampaignMembership);
  registry.Add("removeCampaignMembership", RemoveCampaignMembership);
}

}  // namespace tavrimo::ops
