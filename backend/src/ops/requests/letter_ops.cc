// Sending a letter to a requester is one unit. Everything that can be refused is checked before
// the e-mail leaves (the text, the recipient, the request or appeal it answers); the e-mail then
// goes out with no store lock held; and the Letter with its outcome and the activity-history
// entry are written together in one transaction. So a refusal leaves nothing behind and sends
// nothing, and a sent letter is never recorded as unsent (which would invite sending it twice).
// A letter that could not be delivered is still recorded ("failed" with the reason) so that
// staff can see what was written and send it another way.

#include <set>

#include "core/json_text.h"
#include "mail/address.h"
#include "ops/registrations.h"
#include "ops/requests/request_life.h"
#include "ops/requests/requester_letters.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxSubject = 998;  // longest header line mail allows
constexpr std::size_t kMaxBody = 1 << 20;

struct LetterInput {
  std::string kind, subject, body, channel, email, name, request_id, appeal_id;
};

Result<LetterInput> ReadLetter(const json& args) {
  static const std::set<std::string> kKinds = {
      "acknowledgment",      "extension",        "grant",        "partial-grant",       "denial",
      "no-records-retained", "no-records-found", "fee-estimate", "appeal-determination"};
  LetterInput in{TextArg(args, "kind"),           TextArg(args, "subject"),
                 TextArg(args, "body"),           TextArg(args, "channel"),
                 TextArg(args, "recipientEmail"), TextArg(args, "recipientName"),
                 TextArg(args, "requestId"),      TextArg(args, "appealId")};
  if (kKinds.count(in.kind) == 0) return Error::InvalidArgument("unknown letter kind: " + in.kind);
  if (in.channel != "email") return Error::InvalidArgument("letters are sent by email only");
  // Anything that reaches a mail header must not be able to start a header of its own.
  if (auto s = mail::CheckHeaderText("subject", in.subject); !s) return s.error();
  if (auto s = mail::CheckHeaderText("recipientName", in.name); !s) return s.error();
  if (auto s = mail::CheckHeaderText("recipientEmail", in.email); !s) return s.error();
  in.email = Trimmed(in.email);
  if (in.email.empty()) return Error::InvalidArgument("Add the recipient's email address.");
  if (!mail::IsPlainAddress(in.email))
    return Error::InvalidArgument("recipientEmail is not a valid email address");
  if (in.subject.size() > kMaxSubject) return Error::InvalidArgument("subject is too long");
  if (in.body.size() > kMaxBody) return Error::InvalidArgument("letter body is too long");
  if (in.request_id.empty() && in.appeal_id.empty())
    return Error::InvalidArgument("a letter needs a requestId or appealId");
  for (const auto* text :
       {&in.kind, &in.subject, &in.body, &in.email, &in.name, &in.request_id, &in.appeal_id}) {
    if (!IsValidUtf8(*text)) return Error::InvalidArgument("letter text is not valid UTF-8");
  }
  return in;
}

/// Checks that the request (and appeal) exist in the caller's agency and belong together;
/// fills in the request of an appeal letter. Writes nothing.
Status CheckLinks(OpEnv& env, LetterInput& in) {
  if (!in.appeal_id.empty()) {
    auto appeal = LoadInTenant(env, "Appeal", in.appeal_id);
    if (!appeal) return appeal.error();
    const std::string appeal_request = (*appeal).value("requestId", "");
    if (in.request_id.empty()) in.request_id = appeal_request;
    if (appeal_request != in.request_id)
      return Error::InvalidArgument("appeal " + in.appeal_id + " belongs to another request");
  }
  if (auto r = LoadInTenant(env, "Request", in.request_id); !r) return r.error();
  return Status::Ok();
}

/// Stores the letter with its outcome (sentAt when it left by relay or outbox) and its
/// activity-history entry; answers the letter's id. Runs in one transaction.
Result<std::string> RecordLetter(OpEnv& env, LetterInput& in, const LetterDelivery& delivery) {
  if (auto s = CheckLinks(env, in); !s) return s.error();
  const bool left = delivery.state != "failed";
  json record = {{"requestId", in.request_id}, {"kind", in.kind},
                 {"subject", in.subject},      {"body", in.body},
                 {"channel", in.channel},      {"recipientName", in.name}};
  if (left) record["sentAt"] = store::NowIso();
  auto created = env.models.Create(env.Model("Letter"), env.caller.tenant_id, record);
  if (!created) return created.error();
  const std::string letter_id = (*created).value("id", "");
  AuditEntry entry;
  entry.type = left ? "letter.sent" : "letter.not-delivered";
  entry.request_id = in.request_id;
  entry.appeal_id = in.appeal_id;
  entry.payload = {{"letterId", letter_id},
                   {"kind", in.kind},
                   {"subject", in.subject},
                   {"recipientEmail", in.email},
                   {"state", delivery.state}};
  if (!delivery.detail.empty()) entry.payload["detail"] = delivery.detail;
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  // A determination that reached the requester is the request's answer: it goes on the clock
  // and moves the request on. One that never left answers nothing yet.
  LifeAction action = LifeAction::kGrant;
  if (left && LetterLifeAction(in.kind, &action)) {
    if (auto s = ApplyLifeAction(env, in.request_id, action); !s) return s.error();
  }
  return letter_id;
}

Result<json> SendLetter(StagedEnv& env, const json& args) {
  auto input = ReadLetter(args);
  if (!input) return input.error();
  LetterInput in = std::move(input).value();
  std::string agency_name;
  auto linked = env.transact([&](OpEnv& store_env) -> Result<json> {
    if (auto s = CheckLinks(store_env, in); !s) return s.error();
    auto tenant = store_env.models.Get(store_env.Model("Tenant"), store_env.caller.tenant_id,
                                       store_env.caller.tenant_id);
    if (!tenant) return tenant.error();
    if (*tenant) agency_name = AgencySenderName(**tenant);
    return json(true);
  });
  if (!linked) return linked.error();

  LetterDelivery delivery =
      env.services.letters.Deliver({in.email, in.name, in.subject, in.body, agency_name});
  if (delivery.state != "sent" && delivery.state != "queued" && delivery.state != "failed") {
    delivery = {"failed", "the mailer answered an unknown state"};
  }
  if (!IsValidUtf8(delivery.detail)) delivery.detail = "the mailer's reason is not readable text";
  std::string letter_id;
  auto recorded = env.transact([&](OpEnv& store_env) -> Result<json> {
    auto id = RecordLetter(store_env, in, delivery);
    if (!id) return id.error();
    letter_id = *id;
    return json(true);
  });
  if (!recorded) {
    // Rare (the store failed after the checks above passed). Say plainly what happened so that
    // nobody sends the letter again blindly.
    if (delivery.state == "failed") return recorded.error();
    return Error::Internal("the letter was " +
                           std::string(delivery.state == "sent" ? "sent" : "queued") +
                           " but could not be recorded: " + recorded.error().message);
  }
  json answer = {{"id", letter_id}, {"channel", in.channel}, {"state", delivery.state}};
  if (!delivery.detail.empty()) answer["detail"] = delivery.detail;
  return json(answer.dump());
}

}  // namespace

void RegisterLetterOps(OpRegistry& registry) { registry.AddStaged("sendLetter", SendLetter); }

}  // namespace tavrimo::ops
