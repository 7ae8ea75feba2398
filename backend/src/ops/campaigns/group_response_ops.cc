// Answering one member of a confirmed campaign with the letter the officer composed for the
// whole campaign. Each member gets its own e-mail, its own Letter and its own activity-history
// entry carrying the letter's fingerprint; a determination goes on that member's own clock, as
// a letter sent from its request page would. The e-mail is keyed by (request, campaign,
// fingerprint): answering a member again with the same letter sends nothing more, so an
// interrupted run over a large campaign can simply be run again.

#include <set>

#include "core/json_text.h"
#include "mail/address.h"
#include "ops/campaigns/letter_fingerprint.h"
#include "ops/registrations.h"
#include "ops/requests/request_life.h"
#include "ops/requests/requester_letters.h"
#include "ops/requests/requester_mail.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "store/campaign_groups.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// This limit and the ones below are compared with std::string sizes, so they count bytes, not
// characters: an accented letter in UTF-8 uses up two.
constexpr std::size_t kMaxCampaignSubject = 998;  // longest header line mail allows
constexpr std::size_t kMaxCampaignBody = 1 << 20;
constexpr std::size_t kMaxExemptionRefs = 50;
constexpr std::size_t kMaxExemptionRef = 100;
// Part of the key that each sent e-mail is looked up by. With a different value, earlier answers
// would no longer be found and members could be written to twice.
constexpr const char* kCampaignMailKind = "campaign-response";

// A letter that has passed ReadGroupLetter; by then hash is known to be the fingerprint of body.
struct GroupLetter {
  std::string kind, subject, body, hash;
  json exemption_refs = json::array();
};

// Takes the list either as JSON text or as a real array; a missing or null argument means no
// references.
Result<json> ReadExemptionRefs(const json& args) {
  auto it = args.find("exemptionRefsJson");
  if (it == args.end() || it->is_null()) return json::array();
  // Parsing with exceptions off turns malformed text into a discarded value, which the is_array
  // test below then refuses.
  json refs = it->is_string() ? json::parse(it->get<std::string>(), nullptr, false) : *it;
  const auto refused = Error::InvalidArgument("exemptionRefsJson must be a list of paragraph keys");
  if (!refs.is_array() || refs.size() > kMaxExemptionRefs) return refused;
  for (const auto& ref : refs) {
    if (!ref.is_string() || ref.get<std::string>().empty() ||
        ref.get<std::string>().size() > kMaxExemptionRef)
      return refused;
  }
  return refs;
}

// Checks everything about the letter that doesn't depend on the member, so a bad letter is refused
// before any record is read. The subject is trimmed but the body is kept exactly as sent, because
// trimming it would change its fingerprint.
Result<GroupLetter> ReadGroupLetter(const json& args) {
  static const std::set<std::string> kKinds = {
      "acknowledgment",      "extension",        "grant",        "partial-grant",       "denial",
      "no-records-retained", "no-records-found", "fee-estimate", "appeal-determination"};
  GroupLetter letter{TextArg(args, "templateKind"), Trimmed(TextArg(args, "subject")),
                     TextArg(args, "body"), TextArg(args, "bodyHash")};
  if (kKinds.count(letter.kind) == 0)
    return Error::InvalidArgument("unknown letter kind: " + letter.kind);
  if (letter.subject.empty()) return Error::InvalidArgument("Add a subject for the letter.");
  if (letter.subject.size() > kMaxCampaignSubject)
    return Error::InvalidArgument("subject is too long");
  if (auto s = mail::CheckHeaderText("subject", letter.subject); !s) return s.error();
  if (Trimmed(letter.body).empty()) return Error::InvalidArgument("the letter has no text");
  if (letter.body.size() > kMaxCampaignBody)
    return Error::InvalidArgument("letter body is too long");
  if (!IsValidUtf8(letter.subject) || !IsValidUtf8(letter.body))
    return Error::InvalidArgument("letter text is not valid UTF-8");
  // LetterFingerprint returns an optional; an empty one compares unequal to any string, so a body
  // it can't decode is refused here too.
  if (LetterFingerprint(letter.body) != letter.hash)
    return Error::InvalidArgument("bodyHash does not match the letter body");
  auto refs = ReadExemptionRefs(args);
  if (!refs) return refs.error();
  letter.exemption_refs = std::move(refs).value();
  return letter;
}

// All refusals of the letter, the member and the address come before QueueForRequester, the first
// step with an effect. After that the order is e-mail, Letter, history entry, then the clock.
Result<json> RespondToGroupMember(OpEnv& env, const json& args) {
  auto read = ReadGroupLetter(args);
  if (!read) return read.error();
  const GroupLetter letter = std::move(read).value();
  const std::string request_id = TextArg(args, "requestId");
  const std::string group_id = TextArg(args, "groupId");
  const std::string master_id = TextArg(args, "masterRequestId");
  const std::string& tenant = env.caller.tenant_id;

  auto request = LoadInTenant(env, "Request", request_id);
  if (!request) return request.error();
  const std::string display = TextArg(*request, "displayId");
  const std::string name = display.empty() ? "That request" : display;
  auto group = store::FindCampaignGroup(env.models.db(), tenant, group_id);
  if (!group) return group.error();
  // Membership is read from the stored request, not taken from the caller. The main request
  // carries the campaign's id as well, so it can be answered through this same path.
  if (!*group || TextArg(*request, "campaignGroupId") != group_id)
    return Error::InvalidArgument(name + " is not in this campaign");
  if ((*group)->master_request_id != master_id)
    return Error::InvalidArgument("masterRequestId is not this campaign's main request");

  // The last part joins group and fingerprint: body "a" in group "g-1" gives "g-1/e40c292c". Group
  // ids hold no slash, so the two can't run together. Subject and kind are left out, so changing
  // only those doesn't make a new letter.
  const RequesterMailKey key{tenant, request_id, kCampaignMailKind, group_id + "/" + letter.hash};
  auto before = FindRequesterMail(env.models.db(), key);
  if (!before) return before.error();
  // Any state but "failed" counts as answered, including mail still waiting to go out.
  if (*before && (*before)->state != "failed") return json(true);  // answered already

  const std::string email = Trimmed(TextArg(*request, "requesterEmail"));
  if (!mail::IsPlainAddress(email))
    return Error::InvalidArgument(name + " has no e-mail address to send the letter to");
  // The result has two layers: an error stops the answer, while a tenant record that isn't found
  // only leaves the sender name empty.
  auto agency = env.models.Get(env.Model("Tenant"), tenant, tenant);
  if (!agency) return agency.error();
  OutgoingLetter mail{email, TextArg(*request, "requesterName"), letter.subject, letter.body,
                      *agency ? AgencySenderName(**agency) : std::string()};
  // An unusable name is dropped rather than refused, since the letter can go out with the address
  // alone; the Letter record below then has an empty recipientName too. A bad subject, by
  // contrast, is refused in ReadGroupLetter.
  if (!mail::CheckHeaderText("name", mail.to_name)) mail.to_name.clear();
  // Kind and subject id must be the ones in key, or the lookup above would miss this e-mail on the
  // next run.
  auto queued = QueueForRequester(env, *request, kCampaignMailKind, key.subject_id, mail);
  if (!queued) return queued.error();
  // A letter that failed before goes out again; its record and history entry are already there.
  if (*before) return json(true);

  auto created = env.models.Create(env.Model("Letter"), tenant,
                                   {{"requestId", request_id},
                                    {"kind", letter.kind},
                                    {"subject", letter.subject},
                                    {"body", letter.body},
                                    {"channel", "email"},
                                    {"recipientName", mail.to_name},
                                    {"sentAt", store::NowIso()}});
  if (!created) return created.error();
  // Written after the Letter because the payload needs its new id.
  AuditEntry entry;
  entry.type = "campaign.response_cloned";
  entry.request_id = request_id;
  entry.payload = {{"letterId", (*created).value("id", "")},
                   {"groupId", group_id},
                   {"masterRequestId", master_id},
                   {"kind", letter.kind},
                   {"bodyHash", letter.hash},
                   {"exemptionRefs", letter.exemption_refs},
                   {"recipientEmail", email}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  LifeAction action = LifeAction::kGrant;
  // False means this kind of letter has no action on the clock. The kGrant above is only a
  // starting value and is never applied in that case.
  if (LetterLifeAction(letter.kind, &action)) {
    if (auto s = ApplyLifeAction(env, request_id, action); !s) return s.error();
  }
  return json(true);
}

}  // namespace

// The handler is local to this file, so this registration is the way to reach it.
void RegisterGroupResponseOps(OpRegistry& registry) {
  registry.Add("respondToGroupMember", RespondToGroupMember);
}

}  // namespace tavrimo::ops
