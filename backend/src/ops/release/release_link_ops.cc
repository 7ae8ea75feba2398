// Links that deliver a release package straight to the requester's review page. The link
// carries a random token and a redeem secret (256 bits each); the server keeps only their
// hashes, so a copy of the database does not open anyone's records. Each redemption hands out
// fresh short-lived download addresses and counts as a download.

#include "core/json_text.h"
#include "mail/address.h"
#include "ops/files/file_read_url.h"
#include "ops/registrations.h"
#include "ops/release/release_ops.h"
#include "ops/requests/requester_letters.h"
#include "ops/shared/audit.h"
#include "ops/shared/link_secrets.h"
#include "ops/shared/op_helpers.h"
#include "store/ids.h"
#include "store/release_store.h"

namespace tavrimo::ops {

namespace release = store::release;

using json = nlohmann::json;

namespace {

// 14 days is 1,209,600 seconds. The mail text below also says 14 days, so the two must change
// together.
constexpr std::int64_t kLinkLifetimeSeconds = 14 * 24 * 3600;
// Lifetime of each download address, not of the link: opening the link again hands out new
// addresses while the link lasts.
constexpr auto kDownloadLifetime = std::chrono::minutes(10);
// Every refusal of a requester link says the same thing: nobody learns which part was wrong.
constexpr const char* kLinkUnavailable = "link unavailable";

/// Seconds since the epoch of an ISO instant the store wrote; 0 when absent or unreadable.
std::int64_t EpochOf(const std::string& iso) {
  // The shortest usable form is 19 characters, as in 2025-03-01T12:30:00. Fractions and a zone
  // suffix after that are ignored.
  if (iso.size() < 19) return 0;
  std::tm tm{};
  if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6)
    return 0;
  // std::tm counts years from 1900 and months from 0, so 2025-03 becomes 125 and 2.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // timegm reads the fields as UTC; mktime would shift the result by the server's local time zone.
  return static_cast<std::int64_t>(timegm(&tm));
}

// Works in three steps: one transaction checks the package and stores the link, the mail is
// delivered outside any transaction, and a second transaction revokes the link if the mail failed.
// The request and agency name are copied out of the first transaction because the mail needs them
// afterwards.
Result<json> SendReleaseLink(StagedEnv& env, const json& args) {
  if (TextArg(args, "op") != "issue") return Error::InvalidArgument("unknown op");
  const std::string release_id = TextArg(args, "releaseId");
  const std::string email = Trimmed(TextArg(args, "email"));
  if (email.empty())
    return Error::InvalidArgument("Enter the requester's email to send a portal link.");
  if (auto s = mail::CheckHeaderText("email", email); !s) return s.error();
  if (!mail::IsPlainAddress(email)) return Error::InvalidArgument("email is not a valid address");

  // The plain token and secret exist only during this call and in the mail. A link therefore
  // cannot be mailed a second time later; sending again issues a new one.
  const std::string token = links::NewSecret();
  const std::string secret = links::NewSecret();
  release::ReleaseLink link;
  link.id = store::NewId();
  link.release_id = release_id;
  link.secret_hash = links::Hash(secret);
  json request;
  std::string agency_name;
  // The link is stored before the mail leaves: a stored link nobody received opens nothing,
  // while a mailed link that was never stored would be a dead link in the requester's hands.
  auto stored = env.transact([&](OpEnv& store) -> Result<json> {
    auto package = LoadInTenant(store, "ReleasePackage", release_id);
    if (!package) return package.error();
    const std::string status = TextArg(*package, "status");
    // A revoked package is refused here too, because revoking replaces its status.
    if (status != "sent" && status != "downloaded")
      return Error::InvalidArgument(
          "Available once the records have been sent (use the secure download link first).");
    auto loaded = LoadInTenant(store, "Request", TextArg(*package, "requestId"));
    if (!loaded) return loaded.error();
    request = *loaded;
    auto tenant =
        store.models.Get(store.Model("Tenant"), store.caller.tenant_id, store.caller.tenant_id);
    if (!tenant) return tenant.error();
    // A missing agency record does not stop the link; the sender name then stays empty.
    if (*tenant) agency_name = AgencySenderName(**tenant);
    link.tenant = store.caller.tenant_id;
    link.expires_at = release::NowSeconds() + kLinkLifetimeSeconds;
    const std::int64_t package_ends = EpochOf(TextArg(*package, "expiresAt"));
    // The link must not outlive its package. With a package ending in 5 days the link also ends in
    // 5 days, not 14; a package without a readable expiry gives 0 above and leaves the 14 days as
    // they are.
    if (package_ends > 0 && package_ends < link.expires_at) link.expires_at = package_ends;
    auto& db = store.models.db();
    if (auto s = release::SaveLink(db, link, links::Hash(token), email); !s) return s.error();
    AuditEntry entry;
    entry.type = "release.link-issued";
    entry.request_id = TextArg(*package, "requestId");
    entry.payload = {{"releaseId", release_id}, {"linkId", link.id}, {"email", email}};
    // Written in the same transaction as the link, with the link's id but neither the token nor
    // the secret.
    if (auto s = WriteAudit(store.models, store.caller, entry, store.desk_events); !s)
      return s.error();
    return json(true);
  });
  if (!stored) return stored.error();

  const std::string display_id = TextArg(request, "displayId");
  OutgoingLetter mail;
  mail.to_email = email;
  mail.to_name = TextArg(request, "requesterName");
  mail.from_name = agency_name;
  mail.subject = "Your released records" + (display_id.empty() ? "" : " — " + display_id);
  mail.body = "The agency has released records in response to your public records request" +
              (display_id.empty() ? std::string(".") : " " + display_id + ".") +
              "\n\nOpen this link to review and download them:\n" +
              links::LinkAddress(env.services.link_base_url, "/app/release-review", token, secret) +
              "\n\nThe link works for 14 days. Do not forward it: anyone with the link can open "
              "the records.\n";
  const LetterDelivery delivery = env.services.letters.Deliver(mail);
  // A queued mail counts as success, so the link must stay live for it.
  if (delivery.state == "sent" || delivery.state == "queued") return json(true);
  (void)env.transact([&](OpEnv& store) -> Result<json> {
    // The link was already committed, so a failed mail has to be undone by a transaction of its
    // own. The result is dropped because the caller gets the mail error either way.
    if (auto s = release::RevokeLink(store.models.db(), store.caller.tenant_id, link.id); !s)
      return s.error();
    return json(true);
  });
  // The detail comes from the mail side, so it is passed on only when it is valid UTF-8.
  return Error::Internal("the link could not be e-mailed: " +
                         (IsValidUtf8(delivery.detail) ? delivery.detail : "mail failed"));
}

/// The live link for a token and secret, or the one refusal.
Result<release::ReleaseLink> RedeemLink(OpEnv& env, const std::string& token,
                                        const std::string& secret) {
  // Values that do not have the shape of a secret are turned away before any hashing or database
  // lookup.
  if (!links::LooksLikeSecret(token) || !links::LooksLikeSecret(secret))
    return Error::Unauthorized(kLinkUnavailable);
  auto& db = env.models.db();
  auto found = release::FindLinkByTokenHash(db, links::Hash(token));
  // A database failure is reported as itself; only a missing or dead link gets the common refusal.
  if (!found) return found.error();
  if (!found->has_value()) return Error::Unauthorized(kLinkUnavailable);
  const release::ReleaseLink link = **found;
  // The token only finds the row. The secret must also match the hash stored in it, so knowing the
  // token alone opens nothing.
  if (!links::Matches(secret, link.secret_hash)) return Error::Unauthorized(kLinkUnavailable);
  // The expiry second itself is already too late: with expires_at 1000, a call at 1000 is refused
  // and one at 999 passes.
  if (link.revoked || link.expires_at <= release::NowSeconds())
    return Error::Unauthorized(kLinkUnavailable);
  return link;
}

// Redeems the link, checks the package again, collects addresses for the files still deliverable,
// then records the download. The public caller has no agency of its own, so the agency comes from
// the stored link and never from the arguments.
Result<json> GetReleaseReview(OpEnv& env, const json& args) {
  if (TextArg(args, "op") != "view") return Error::InvalidArgument("unknown op");
  auto link = RedeemLink(env, TextArg(args, "token"), TextArg(args, "redeemSecret"));
  if (!link) return link.error();
  // From here on the call acts inside the agency that issued the link.
  CallContext agency;
  agency.tenant_id = link->tenant;
  // Makes the link itself the acting user in the audit entry, since no signed-in person stands
  // behind the call.
  agency.user_id = "release-link:" + link->id;
  // Only the caller is replaced; the models, uploads and desk events stay those of this call.
  // FrozenFilesNow takes the agency from this caller.
  OpEnv scoped{env.models, agency, env.uploads, env.desk_events};
  auto package =
      scoped.models.Get(scoped.Model("ReleasePackage"), agency.tenant_id, link->release_id);
  if (!package) return package.error();
  if (!package->has_value()) return Error::Unauthorized(kLinkUnavailable);
  const json& record = **package;
  const std::string status = TextArg(record, "status");
  const std::int64_t package_ends = EpochOf(TextArg(record, "expiresAt"));
  // The package can be revoked or run out after the link was issued, so a live link is not enough
  // and the package is checked at each view.
  if ((status != "sent" && status != "downloaded") || !TextArg(record, "revokedAt").empty() ||
      (package_ends > 0 && package_ends <= release::NowSeconds()))
    return Error::Unauthorized(kLinkUnavailable);

  auto frozen = FrozenFilesNow(scoped, link->release_id);
  if (!frozen) return frozen.error();
  json files = json::array();
  for (const auto& item : *frozen) {
    if (!item.reason.empty()) continue;  // changed or reopened since assembly: not delivered
    if (TextArg(item.node, "channel") == "external") continue;  // no address is stored for it
    auto url = IssueFileReadUrl(scoped, item.file_id, ReadUrlUse::kDownload, kDownloadLifetime);
    // One file that cannot be read now is left out, and the others are still delivered.
    if (!url) continue;
    files.push_back({{"fileId", item.file_id},
                     {"name", item.name},
                     {"contentType", TextArg(item.node, "contentType")},
                     {"url", *url},
                     {"external", false}});
  }
  // With nothing to hand out, the call ends before the download is counted or audited, and the
  // package keeps its status. The answer is a JSON string whose text is itself JSON, the same form
  // as the full answer below.
  if (files.empty()) return json(json{{"ready", false}, {"files", files}}.dump());

  // A missing, null or non-integer count is taken as 0, so the first view stores 1 and a stored 3
  // becomes 4.
  const json count = record.value("downloadCount", json(0));
  json changes = {
      {"id", link->release_id},
      {"downloadCount", (count.is_number_integer() ? count.get<std::int64_t>() : 0) + 1},
      {"lastDownloadedAt", store::NowIso()},
      {"status", "downloaded"}};
  auto updated = scoped.models.Update(scoped.Model("ReleasePackage"), agency.tenant_id, changes);
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = "release.downloaded";
  entry.request_id = TextArg(record, "requestId");
  entry.payload = {{"releaseId", link->release_id}, {"via", "link"}, {"files", files.size()}};
  // The addresses are returned only after the audit entry is written; if that fails, the requester
  // gets an error and no files.
  if (auto s = WriteAudit(scoped.models, agency, entry, scoped.desk_events); !s) return s.error();
  // Tells the page how long the addresses last in seconds: 10 minutes gives 600.
  const auto lifetime = std::chrono::duration_cast<std::chrono::seconds>(kDownloadLifetime);
  return json(json{{"ready", true}, {"files", files}, {"expiresIn", lifetime.count()}}.dump());
}

}  // namespace

// Marks the package first and then its links, and writes one audit entry. GetReleaseReview tests
// both, so either mark alone already closes the review page.
Result<json> RevokeReleasePackage(OpEnv& env, const std::string& release_id) {
  auto package = LoadInTenant(env, "ReleasePackage", release_id);
  if (!package) return package.error();
  // Stopping here keeps the first revokedAt and avoids a second audit entry.
  if (TextArg(*package, "status") == "revoked") return json(true);
  // The reading-room flag is cleared in the same update, so a revoked package does not remain
  // marked as published.
  auto updated = env.models.Update(env.Model("ReleasePackage"), env.caller.tenant_id,
                                   {{"id", release_id},
                                    {"status", "revoked"},
                                    {"revokedAt", store::NowIso()},
                                    {"publishedToLibrary", false}});
  if (!updated) return updated.error();
  auto& db = env.models.db();
  if (auto s = release::RevokeLinksOf(db, env.caller.tenant_id, release_id); !s) return s.error();
  AuditEntry entry;
  entry.type = "release.revoked";
  entry.request_id = TextArg(*package, "requestId");
  entry.payload = {{"releaseId", release_id}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

// Sending is staged because it needs the letter service and two separate transactions around the
// mail; viewing runs in the single environment it is given.
void RegisterReleaseLinkOps(OpRegistry& registry) {
  registry.AddStaged("sendReleaseLink", SendReleaseLink);
  registry.Add("getReleaseReview", GetReleaseReview);
}

}  // namespace tavrimo::ops
