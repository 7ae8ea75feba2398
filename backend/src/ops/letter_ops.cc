// Sending a letter to a requester: the Letter record is stored first, the e-mail goes out with
// no store lock held, and the outcome is recorded on the letter and in the activity history.
// A letter that could not be delivered stays on file ("failed" with the reason) so that staff
// can see what was written and send it another way.

#include <set>

#include "mail/address.h"
#include "ops/audit.h"
#include "ops/desk_ops.h"
#include "ops/op_helpers.h"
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
  static const std::set<std::string> kKinds = {"acknowledgment",     "extension",        "grant",
                                               "partial-grant",      "denial",           "no-records-retained",
                                               "no-records-found",   "fee-estimate",     "appeal-determination"};
  LetterInput in{TextArg(args, "kind"), TextArg(args, "subject"), TextArg(args, "body"), TextArg(args, "channel"),
                 TextArg(args, "recipientEmail"), TextArg(args, "recipientName"), TextArg(args, "requestId"),
                 TextArg(args, "appealId")};
  if (kKinds.count(in.kind) == 0) return Error::InvalidArgument("unknown letter kind: " + in.kind);
  if (in.channel != "email") return Error::InvalidArgument("letters are sent by email only");
  // Anything that reaches a mail header must not be able to start a header of its own.
  if (auto s = mail::CheckHeaderText("subject", in.subject); !s) return s.error();
  if (auto s = mail::CheckHeaderText("recipientName", in.name); !s) return s.error();
  if (auto s = mail::CheckHeaderText("recipientEmail", in.email); !s) return s.error();
  in.email = Trimmed(in.email);
  if (in.email.empty()) return Error::InvalidArgument("Add the recipient's email address.");
  if (!mail::IsPlainAddress(in.email)) return Error::InvalidArgument("recipientEmail is not a valid email address");
  if (in.subject.size() > kMaxSubject) return Error::InvalidArgument("subject is too long");
  if (in.body.size() > kMaxBody) return Error::InvalidArgument("letter body is too long");
  if (in.request_id.empty() && in.appeal_id.empty()) return Error::InvalidArgument("a letter needs a requestId or appealId");
  return in;
}

/// Checks the links and stores the letter (not yet sent); answers its id.
Result<json> StoreLetter(OpEnv& env, LetterInput& in) {
  if (!in.appeal_id.empty()) {
    auto appeal = LoadInTenant(env, "Appeal", in.appeal_id);
    if (!appeal) return appeal.error();
    const std::string appeal_request = (*appeal).value("requestId", "");
    if (in.request_id.empty()) in.request_id = appeal_request;
    if (appeal_request != in.request_id) return Error::InvalidArgument("appeal " + in.appeal_id + " belongs to another request");
  }
  if (auto r = LoadInTenant(env, "Request", in.request_id); !r) return r.error();
  json record = {{"requestId", in.request_id}, {"kind", in.kind},    {"subject", in.subject},
                 {"body", in.body},            {"channel", in.channel}, {"recipientName", in.name}};
  auto created = env.models.Create(env.Model("Letter"), env.caller.tenant_id, record);
  if (!created) return created.error();
  return json((*created)["id"]);
}

/// Records the delivery: sentAt when it left (relay or outbox), and the event either way.
Result<json> RecordDelivery(OpEnv& env, const LetterInput& in, const std::string& letter_id,
                            const LetterDelivery& delivery) {
  const bool left = delivery.state != "failed";
  if (left) {
    auto updated = env.models.Update(env.Model("Letter"), env.caller.tenant_id, {{"id", letter_id}, {"sentAt", store::NowIso()}});
    if (!updated) return updated.error();
  }
  AuditEntry entry;
  entry.type = left ? "letter.sent" : "letter.not-delivered";
  entry.request_id = in.request_id;
  entry.appeal_id = in.appeal_id;
  entry.payload = {{"letterId", letter_id}, {"kind", in.kind},   {"subject", in.subject},
                   {"recipientEmail", in.email}, {"state", delivery.state}};
  if (!delivery.detail.empty()) entry.payload["detail"] = delivery.detail;
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

Result<json> SendLetter(StagedEnv& env, const json& args) {
  auto input = ReadLetter(args);
  if (!input) return input.error();
  LetterInput in = std::move(input).value();
  auto stored = env.transact([&](OpEnv& store_env) { return StoreLetter(store_env, in); });
  if (!stored) return stored.error();
  const std::string letter_id = *stored;
  const LetterDelivery delivery = env.services.letters.Deliver({in.email, in.name, in.subject, in.body});
  auto recorded = env.transact([&](OpEnv& store_env) { return RecordDelivery(store_env, in, letter_id, delivery); });
  if (!recorded) return recorded.error();
  json answer = {{"id", letter_id}, {"channel", in.channel}, {"state", delivery.state}};
  if (!delivery.detail.empty()) answer["detail"] = delivery.detail;
  return json(answer.dump());
}

}  // namespace

void RegisterLetterOps(OpRegistry& registry) { registry.AddStaged("sendLetter", SendLetter); }

}  // namespace tavrimo::ops
