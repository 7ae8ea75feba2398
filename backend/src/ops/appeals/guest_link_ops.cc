// Guest access for an outside appeals officer. The agency mails a link (session id + redeem
// secret) tied to one appeal and one address. The first browser that opens it is bound to it
// (by the hash of a device secret the page keeps in a cookie); another browser must enter a
// six-digit code mailed to the invited address. Recording the determination needs a second
// code. Codes live ten minutes and allow five tries; a link that collects too many failures,
// or asks for too many codes, is turned off. Secrets and codes are stored as hashes only.

#include <set>

#include "core/json_text.h"
#include "mail/address.h"
#include "ops/appeals/appeal_decided.h"
#include "ops/registrations.h"
#include "ops/release/release_ops.h"
#include "ops/requests/server_clock.h"
#include "ops/shared/audit.h"
#include "ops/shared/link_secrets.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/record_dates.h"
#include "store/guest_link_store.h"
#include "store/ids.h"
#include "store/release_store.h"

namespace tavrimo::ops {

namespace guest = store::guest;
namespace release = store::release;

using json = nlohmann::json;

namespace {

// Counted in bytes, not characters: 10,000 two-byte letters make exactly 20,000 and pass, and one
// byte more is refused.
constexpr std::size_t kMaxReason = 20000;

// The body is serialized into one JSON string, so the client has to parse the reply's text again.
// dump() throws on text that is not UTF-8, which is why free text is checked before it is stored.
json Answer(const json& body) { return json(body.dump()); }
// The same answer covers a malformed, unknown, expired or revoked link and a wrong secret, so the
// page cannot tell which of them it met.
json Denied() { return Answer({{"result", "denied"}}); }

/// A code mail to send once the store step that made the code has committed.
struct PendingCode {
  std::string email;
  std::string code;
  std::string purpose;
};

// Every purpose other than "device" gets the decision wording, so a third purpose needs its own
// branch. The ten minutes are written out in both texts and must change together with
// kCodeLifetimeSeconds.
OutgoingLetter CodeMail(const PendingCode& pending) {
  OutgoingLetter mail;
  mail.to_email = pending.email;
  if (pending.purpose == "device") {
    mail.subject = "Your code to open the appeal record";
    mail.body =
        "Someone opened your appeal review link on a new device. To open the record "
        "there, enter this code:\n\n" +
        pending.code +
        "\n\nThe code works for 10 minutes. If this was not you, ignore this message.\n";
  } else {
    mail.subject = "Your code to record the appeal decision";
    mail.body = "Enter this code to record your decision on the appeal:\n\n" + pending.code +
                "\n\nThe code works for 10 minutes. If you did not ask for it, ignore this "
                "message.\n";
  }
  return mail;
}

/// The caller used for store work inside the agency that issued a guest link.
CallContext GuestCaller(const guest::GuestLink& link) {
  CallContext caller;
  // The tenant is taken from the stored link, not from the request's arguments, so a guest works
  // inside the agency that issued the link.
  caller.tenant_id = link.tenant;
  // The prefix keeps a guest's entries distinct from those of a staff user id.
  caller.user_id = "guest:" + link.email;
  return caller;
}

/// The live link of `session_id`, or nullopt (unknown, revoked, expired, or the agency's record
/// was revoked).
Result<std::optional<guest::GuestLink>> LiveLink(OpEnv& env, const std::string& session_id) {
  auto& db = env.models.db();
  auto found = guest::FindLink(db, session_id);
  if (!found) return found.error();
  if (!found->has_value()) return std::optional<guest::GuestLink>();
  const auto& link = **found;
  // The expiry second itself already counts as expired. The code and session checks use the same
  // rule.
  if (link.revoked || link.expires_at <= release::NowSeconds())
    return std::optional<guest::GuestLink>();
  // The link is kept in two places under one id: the guest store's row and the agency's
  // MagicLinkSession record. Both must allow access, so changing the record's status is enough to
  // refuse a link whose row is still live.
  auto record = env.models.Get(env.Model("MagicLinkSession"), link.tenant, session_id);
  if (!record) return record.error();
  if (!record->has_value()) return std::optional<guest::GuestLink>();
  const std::string status = TextArg(**record, "status");
  // "issued" is written when the link is made and "bound" when a browser opens it. Listing the
  // accepted values means that a missing or new status refuses.
  if (status != "issued" && status != "bound") return std::optional<guest::GuestLink>();
  return found;
}

/// Opens a session for a device of the link; answers the "open" reply.
Result<json> OpenSession(OpEnv& env, const guest::GuestLink& link, const std::string& device_hash) {
  auto& db = env.models.db();
  // Adding the device is what binds the link: from then on Redeem asks a browser with another
  // device secret for a code. A known device that opens the link again passes through here too.
  if (auto s = guest::AddDevice(db, link.session_id, device_hash); !s) return s.error();
  // The plain token leaves in the answer and its hash is what gets saved; SessionOf hashes the
  // presented token to find the row.
  const std::string token = links::NewSecret();
  // A session may not outlive its link. With 60 seconds left on the link and a longer session
  // lifetime, the token ends after 60 seconds.
  const std::int64_t ends =
      std::min(link.expires_at, release::NowSeconds() + guest::kSessionLifetimeSeconds);
  if (auto s = guest::SaveSession(db, links::Hash(token), link.session_id, device_hash, ends); !s)
    return s.error();
  auto updated = env.models.Update(env.Model("MagicLinkSession"), link.tenant,
                                   {{"id", link.session_id}, {"status", "bound"}});
  if (!updated) return updated.error();
  return Answer({{"result", "open"}, {"token", token}, {"appealId", link.appeal_id}});
}

/// Counts a failed try against the link and turns the link off once it has too many.
Status CountLinkFailure(OpEnv& env, const guest::GuestLink& link) {
  auto& db = env.models.db();
  if (auto s = guest::CountFailure(db, link.session_id); !s) return s;
  // The link was read before this failure was counted, hence the added one. If the limit were 5, a
  // read count of 3 gives 4 and the link stays on, while a count of 4 gives 5 and it is turned
  // off.
  if (link.failed_tries + 1 < guest::kMaxFailedTriesPerLink) return Status::Ok();
  // Both the row and the agency's record are changed, so the two agree and staff see the link as
  // revoked.
  if (auto s = guest::RevokeLink(db, link.session_id); !s) return s;
  auto updated = env.models.Update(env.Model("MagicLinkSession"), link.tenant,
                                   {{"id", link.session_id}, {"status", "revoked"}});
  if (!updated) return updated.error();
  return Status::Ok();
}

/// Makes a new code for the link (replacing an older one of the same purpose and device);
/// nullopt when the link has used up its codes.
Result<std::optional<PendingCode>> MakeCode(OpEnv& env, const guest::GuestLink& link,
                                            const std::string& purpose,
                                            const std::string& device_hash) {
  // Tested before anything is written, so a refused request leaves an earlier code and the counter
  // as they were.
  if (link.codes_sent >= guest::kMaxCodesPerLink) return std::optional<PendingCode>();
  auto& db = env.models.db();
  // The plain code lives on in the returned PendingCode alone, because the store receives its
  // hash. It cannot be mailed again later, so a resend means a new code.
  const std::string code = links::NewSixDigitCode();
  if (auto s = guest::SaveCode(db, link.session_id, purpose, device_hash, links::Hash(code),
                               release::NowSeconds() + guest::kCodeLifetimeSeconds);
      !s) {
    return s.error();
  }
  // Counted as the code is made, before the mail is attempted, so a failed delivery still uses up
  // one of the link's codes.
  if (auto s = guest::CountCodeSent(db, link.session_id); !s) return s.error();
  return std::optional<PendingCode>(PendingCode{link.email, code, purpose});
}

// kMismatch means a live code was there and the input was wrong. kNone means there was nothing to
// compare with: no code, an expired one, or one out of tries.
enum class CodeCheck { kMatch, kMismatch, kNone };

/// Checks a presented code; a mismatch is counted (and ends the code after its last try).
Result<CodeCheck> CheckCode(OpEnv& env, const guest::GuestLink& link, const std::string& purpose,
                            const std::string& device_hash, const std::string& presented) {
  auto& db = env.models.db();
  auto code = guest::FindCode(db, link.session_id, purpose, device_hash);
  if (!code) return code.error();
  // The try limit is tested before the comparison, so the right digits are refused once the tries
  // are used up.
  if (!code->has_value() || (*code)->expires_at <= release::NowSeconds() ||
      (*code)->tries >= guest::kMaxTriesPerCode) {
    if (code->has_value()) {
      if (auto s = guest::DropCode(db, link.session_id, purpose, device_hash); !s) return s.error();
    }
    // Submitting when no code is live also counts against the link, so guessing without first
    // asking for a code runs into the same limit.
    if (auto s = CountLinkFailure(env, link); !s) return s.error();
    return CodeCheck::kNone;
  }
  // Input that is not six digits, such as "12345" or "12a456", skips the hash comparison but still
  // counts as a failed try below.
  const bool well_formed =
      presented.size() == 6 && presented.find_first_not_of("0123456789") == std::string::npos;
  if (well_formed && links::Matches(presented, (*code)->code_hash)) {
    // A code works once: it is removed before the match is reported, so the same digits cannot
    // open a second session or record a second decision.
    if (auto s = guest::DropCode(db, link.session_id, purpose, device_hash); !s) return s.error();
    return CodeCheck::kMatch;
  }
  // Two counters move on each miss: one ends this code, the other ends the whole link, so asking
  // for a fresh code does not reset the second.
  if (auto s = guest::CountCodeTry(db, link.session_id, purpose, device_hash); !s) return s.error();
  if (auto s = CountLinkFailure(env, link); !s) return s.error();
  return CodeCheck::kMismatch;
}

// What a redeem step hands back: the reply for the page, and a code to mail when a new one was
// made. The mail stays empty for every other result.
struct RedeemOutcome {
  json answer;
  std::optional<PendingCode> mail;
};

// Settles the link first, then the device. A first or known device gets a session at once; any
// other must confirm a code, and ends with "open", "reconfirm-required" or "denied".
Result<RedeemOutcome> Redeem(OpEnv& env, const json& args) {
  const std::string session_id = Trimmed(TextArg(args, "token"));
  const std::string secret = Trimmed(TextArg(args, "redeemSecret"));
  const std::string device = TextArg(args, "deviceSecret");
  // Badly formed values are turned away before any store lookup or hashing.
  if (!links::LooksLikeSecret(session_id) || !links::LooksLikeSecret(secret) ||
      !links::LooksLikeSecret(device))
    return RedeemOutcome{Denied(), std::nullopt};
  auto live = LiveLink(env, session_id);
  if (!live) return live.error();
  if (!live->has_value()) return RedeemOutcome{Denied(), std::nullopt};
  // A copy from before this call: its counters do not follow the writes made below, so a check
  // that needs the current state loads the link again.
  const guest::GuestLink link = **live;
  // A wrong secret is not counted against the link: the secret cannot be guessed, and counting
  // would let anyone who saw a session id turn the guest's link off.
  if (!links::Matches(secret, link.secret_hash)) return RedeemOutcome{Denied(), std::nullopt};
  auto& db = env.models.db();
  const std::string device_hash = links::Hash(device);
  auto bound = guest::HasAnyDevice(db, session_id);
  if (!bound) return bound.error();
  auto known = guest::HasDevice(db, session_id, device_hash);
  if (!known) return known.error();
  // With no device yet, whoever holds the secret becomes the first one. A known device skips the
  // code, including one that confirmed a code earlier, because OpenSession added it.
  if (!*bound || *known) {
    auto opened = OpenSession(env, link, device_hash);
    if (!opened) return opened.error();
    return RedeemOutcome{*opened, std::nullopt};
  }
  if (TextArg(args, "phase") == "confirm-device") {
    auto checked =
        CheckCode(env, link, "device", device_hash, Trimmed(TextArg(args, "reconfirmCode")));
    if (!checked) return checked.error();
    if (*checked == CodeCheck::kMatch) {
      auto opened = OpenSession(env, link, device_hash);
      if (!opened) return opened.error();
      return RedeemOutcome{*opened, std::nullopt};
    }
    if (*checked == CodeCheck::kMismatch) {
      // The miss just counted may have been the link's last and turned it off, so the link is read
      // again before another try is offered.
      auto still = LiveLink(env, session_id);
      if (!still) return still.error();
      if (still->has_value())
        return RedeemOutcome{Answer({{"result", "reconfirm-required"}}), std::nullopt};
    }
    // Reached when no live code existed or when the link has just been turned off. Opening the
    // page again without the confirm phase is the way to a new code.
    return RedeemOutcome{Denied(), std::nullopt};
  }
  // A new browser: mail a code unless a live one was mailed for it already (reloading the page
  // must not flood the guest's mailbox).
  auto existing = guest::FindCode(db, session_id, "device", device_hash);
  if (!existing) return existing.error();
  // These conditions mirror the ones CheckCode uses to accept a code. If they drifted apart, the
  // page would ask for a code that CheckCode then refuses.
  if (existing->has_value() && (*existing)->expires_at > release::NowSeconds() &&
      (*existing)->tries < guest::kMaxTriesPerCode)
    return RedeemOutcome{Answer({{"result", "reconfirm-required"}}), std::nullopt};
  auto code = MakeCode(env, link, "device", device_hash);
  if (!code) return code.error();
  // The link has used up its codes, so a new browser can no longer be confirmed; devices already
  // bound still open it above.
  if (!code->has_value()) return RedeemOutcome{Denied(), std::nullopt};
  return RedeemOutcome{Answer({{"result", "reconfirm-required"}}), *code};
}

// What a valid session stands for: the live link, which fixes the agency and the appeal, and the
// device whose codes may be checked. Later steps take these from here and not from the arguments.
struct GuestContext {
  guest::GuestLink link;
  std::string device_hash;
};

/// The link and device of a session token presented with its device secret; nullopt refuses.
Result<std::optional<GuestContext>> SessionOf(OpEnv& env, const json& args) {
  const std::string token = TextArg(args, "token");
  const std::string device = TextArg(args, "deviceSecret");
  if (!links::LooksLikeSecret(token) || !links::LooksLikeSecret(device))
    return std::optional<GuestContext>();
  auto& db = env.models.db();
  auto session = guest::FindSession(db, links::Hash(token));
  if (!session) return session.error();
  // The token alone is not enough: the device secret must hash to the one the session was opened
  // with, so a token carried to another browser is refused.
  if (!session->has_value() || (*session)->expires_at <= release::NowSeconds() ||
      !links::Matches(device, (*session)->device_hash))
    return std::optional<GuestContext>();
  // The link is checked on every call, so revoking it also ends sessions that are already open.
  auto live = LiveLink(env, (*session)->session_id);
  if (!live) return live.error();
  if (!live->has_value()) return std::optional<GuestContext>();
  return std::optional<GuestContext>(GuestContext{**live, (*session)->device_hash});
}

// Keeps the reply's shape fixed: a missing or non-text field is sent as null instead of being left
// out.
json TextOrNull(const json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? *it : json(nullptr);
}

// Builds the guest's view from the link's own tenant and appeal id. If the request is gone, the
// appeal is still shown, with a null request and an empty file list.
Result<json> ReadAppeal(OpEnv& env, const guest::GuestLink& link) {
  auto appeal = env.models.Get(env.Model("Appeal"), link.tenant, link.appeal_id);
  if (!appeal) return appeal.error();
  if (!appeal->has_value()) return Denied();
  const json& a = **appeal;
  json out_appeal = json::object();
  // Fields are copied by name, so one added to Appeal later stays out of the guest's view until it
  // is listed here. The request and file fields below follow the same rule.
  for (const char* key : {"id", "requestId", "contested", "receivedAt", "appellant", "basisText",
                          "status", "determinationKind", "determinationReason", "determinedAt"})
    out_appeal[key] = TextOrNull(a, key);
  json out_request = nullptr;
  json files = json::array();
  const std::string request_id = TextArg(a, "requestId");
  auto request = env.models.Get(env.Model("Request"), link.tenant, request_id);
  if (!request) return request.error();
  if (request->has_value()) {
    out_request = json::object();
    for (const char* key :
         {"id", "displayId", "requesterName", "sourceText", "arrivalAt", "status"})
      out_request[key] = TextOrNull(**request, key);
    store::ListRequest list;
    list.model = &env.Model("FileNode");
    list.key_field = "requestId";
    list.key_value = request_id;
    list.limit = store::kMaxListLimit;
    auto page = env.models.List(link.tenant, list);
    if (!page) return page.error();
    for (const auto& f : page->items) {
      // Entries that are not text are dropped, and a missing list becomes an empty array, so the
      // page can loop over it without a check.
      json exemptions = json::array();
      if (f.contains("exemptions") && f["exemptions"].is_array())
        for (const auto& e : f["exemptions"])
          if (e.is_string()) exemptions.push_back(e);
      files.push_back({{"id", TextArg(f, "id")},
                       {"name", TextArg(f, "name")},
                       {"state", TextOrNull(f, "state")},
                       {"exemptions", exemptions},
                       {"decidedBy", TextOrNull(f, "decidedBy")},
                       {"decidedAt", TextOrNull(f, "decidedAt")},
                       {"releasable", IsReleasableState(f)}});
    }
  }
  return Answer({{"appeal", out_appeal}, {"request", out_request}, {"files", files}});
}

/// Appends an `appeal-determined` clock event (unless one with the date exists) and stores the
/// server's clock for the request.
Status RecordDetermination(OpEnv& env, const std::string& request_id, const std::string& date,
                           const std::string& kind) {
  auto request = LoadInTenant(env, "Request", request_id);
  if (!request) return request.error();
  // Parsing with exceptions off turns empty or unreadable text into a discarded value, which is
  // not an array, so the list then starts empty.
  json events = json::parse(TextArg(*request, "clockEventsJson"), nullptr, false);
  if (!events.is_array()) events = json::array();
  for (const auto& e : events) {
    // A repeat for the same date ends here, with no new version and no audit entry.
    if (e.is_object() && e.value("type", "") == "appeal-determined" && e.value("date", "") == date)
      return Status::Ok();
  }
  events.push_back({{"type", "appeal-determined"}, {"date", date}, {"determinationKind", kind}});
  // The clock is worked out from the list that already holds the new event, so the stored events
  // and the stored clock agree.
  auto clock = ServerClock(env, (*request).value("arrivalAt", json(nullptr)), events);
  if (!clock) return clock.error();
  // Indexing a missing key here yields null, which counts as version 0, so the first write stores
  // 1; a stored 4 becomes 5.
  const json stored = (*request)["clockVersion"];
  const std::int64_t version = stored.is_number_integer() ? stored.get<std::int64_t>() : 0;
  json changes = {{"clockEventsJson", events.dump()}, {"clockVersion", version + 1}};
  PutServerClock(changes, *clock);
  // The condition uses the version exactly as it was read, null included, and not the number
  // derived from it. It ties this write to the copy of the events it was built from.
  auto updated = env.models.UpdateIf(env.Model("Request"), env.caller.tenant_id, request_id,
                                     "clockVersion", stored, changes);
  if (!updated) return updated.error();
  // The entry is filled by position, so the empty texts hold the places between the request id and
  // the payload. Changing the order of AuditEntry's fields would shift these values.
  return WriteAudit(env.models, env.caller,
                    {"clock.event-recorded",
                     request_id,
                     "",
                     "",
                     "",
                     {{"version", version + 1}, {"eventType", "appeal-determined"}}},
                    env.desk_events);
}

// Records the guest's decision in a fixed order: check the input, spend the code, then update the
// appeal, the request's clock, the audit trail, the requester's letter and finally the files.
// Everything ahead of the code can be corrected and sent again with the same code.
Result<json> Determine(OpEnv& env, const GuestContext& guest, const json& args,
                       const std::string& base_url) {
  static const std::set<std::string> kKinds = {"affirmed", "reversed", "partial"};
  const std::string kind = TextArg(args, "determinationKind");
  const std::string reason = Trimmed(TextArg(args, "determinationReason"));
  const std::string date = TextArg(args, "determinedAt");
  if (kKinds.count(kind) == 0) return Error::InvalidArgument("Choose your decision first.");
  if (reason.empty())
    return Error::InvalidArgument("The law requires you to explain your decision in writing.");
  // The UTF-8 test protects later reads as well, since ReadAppeal serializes the stored
  // explanation with dump().
  if (reason.size() > kMaxReason || !IsValidUtf8(reason))
    return Error::InvalidArgument("the explanation is too long or not readable text");
  if (date.empty()) return Error::InvalidArgument("A decision date is required.");
  CallContext caller = GuestCaller(guest.link);
  // The guest's call is given the issuing agency's tenant here; LoadInTenant, the audit and the
  // requeue below all work from this caller.
  OpEnv scoped{env.models, caller, env.uploads, env.desk_events};
  auto appeal = LoadInTenant(scoped, "Appeal", guest.link.appeal_id);
  if (!appeal) return appeal.error();
  {
    // The date goes on the legal record and into the request's clock: a real calendar day, not
    // before the request arrived and not in the future. Checked before the code is spent.
    auto request = LoadInTenant(scoped, "Request", TextArg(*appeal, "requestId"));
    if (!request) return request.error();
    auto arrived = ArrivalDay(scoped, *request);
    if (!arrived) return arrived.error();
    if (auto day = CheckRecordDate(date, *arrived, "The decision date"); !day) return day.error();
  }
  // The code is looked up under "determine" and this session's device, so a code mailed to open a
  // new device, or one asked for from another browser, does not fit.
  auto checked = CheckCode(env, guest.link, "determine", guest.device_hash,
                           Trimmed(TextArg(args, "reconfirmCode")));
  if (!checked) return checked.error();
  // Returned as an answer and not as an error, so the step finishes normally with the failed try
  // counted. A missing or expired code gets the same reply.
  if (*checked != CodeCheck::kMatch) return Answer({{"result", "code-mismatch"}});
  // The first decision stands: without this stop, a second code could overwrite the kind, the
  // reason and the date.
  if (TextArg(*appeal, "status") == "determined") return Answer({{"result", "already-determined"}});
  auto updated = scoped.models.Update(scoped.Model("Appeal"), caller.tenant_id,
                                      {{"id", guest.link.appeal_id},
                                       {"status", "determined"},
                                       {"determinationKind", kind},
                                       {"determinationReason", reason},
                                       {"determinedAt", date}});
  if (!updated) return updated.error();
  const std::string request_id = TextArg(*appeal, "requestId");
  if (auto s = RecordDetermination(scoped, request_id, date, kind); !s) return s.error();
  AuditEntry entry;
  entry.type = "appeal.determined";
  entry.request_id = request_id;
  entry.appeal_id = guest.link.appeal_id;
  entry.payload = {{"determinationKind", kind}, {"determinedAt", date}, {"by", "guest-link"}};
  if (auto s = WriteAudit(scoped.models, caller, entry, scoped.desk_events); !s) return s.error();
  // From here on the updated record is passed, not the one loaded earlier, because the calls below
  // read the new status and kind from it.
  if (auto s = NoteAppealDecided(scoped, *updated, base_url); !s) return s.error();
  if (AppealReopensFiles(*updated)) {
    store::ListRequest list;
    list.model = &scoped.Model("FileNode");
    list.key_field = "requestId";
    list.key_value = request_id;
    list.limit = store::kMaxListLimit;
    auto page = scoped.models.List(caller.tenant_id, list);
    if (!page) return page.error();
    for (const auto& f : page->items) {
      const std::string state = TextArg(f, "state");
      // This list must match kDecided in RequeueFileForAppeal. That method returns an error for an
      // undecided file, which would fail the whole determination, so such files are skipped here.
      if (state != "cleared" && state != "redacted" && state != "withheld" &&
          state != "locked_internal")
        continue;
      if (auto s = RequeueFileForAppeal(scoped, *updated, TextArg(f, "id")); !s) return s.error();
    }
  }
  return Answer({{"result", "determined"}, {"appealId", guest.link.appeal_id}});
}

// Runs one guest call in a single store step and mails any code afterwards. The reply and the code
// are kept outside the lambda because its own result just says whether the step succeeded.
Result<json> MagicLinkGuest(StagedEnv& env, const json& args) {
  const std::string op = TextArg(args, "op");
  std::optional<PendingCode> mail;
  json answer;
  auto stepped = env.transact([&](OpEnv& store) -> Result<json> {
    if (op == "redeem") {
      auto outcome = Redeem(store, args);
      if (!outcome) return outcome.error();
      answer = outcome->answer;
      mail = outcome->mail;
      return json(true);
    }
    // An unknown op is an error whatever session is presented; a bad session for a known op gets
    // the "denied" answer.
    if (op != "getAppeal" && op != "determine") return Error::InvalidArgument("unknown op");
    auto session = SessionOf(store, args);
    if (!session) return session.error();
    if (!session->has_value()) {
      answer = Denied();
      return json(true);
    }
    if (op == "getAppeal") {
      auto read = ReadAppeal(store, (*session)->link);
      if (!read) return read.error();
      answer = *read;
      return json(true);
    }
    const std::string phase = TextArg(args, "phase");
    // Deciding takes two calls: "request-code" has a code mailed to the invited address, and
    // "submit" brings it back with the decision. The code is tied to the device that asked for it.
    if (phase == "request-code") {
      auto code = MakeCode(store, (*session)->link, "determine", (*session)->device_hash);
      if (!code) return code.error();
      if (!code->has_value()) {
        answer = Denied();
        return json(true);
      }
      mail = *code;
      answer = Answer({{"result", "code-sent"}});
      return json(true);
    }
    if (phase != "submit") return Error::InvalidArgument("unknown phase");
    auto determined = Determine(store, **session, args, env.services.link_base_url);
    if (!determined) return determined.error();
    answer = *determined;
    return json(true);
  });
  if (!stepped) return stepped.error();
  if (mail.has_value()) {
    const LetterDelivery delivery = env.services.letters.Deliver(CodeMail(*mail));
    // A queued letter counts as delivered here; any other state becomes an error, and the prepared
    // answer is dropped.
    if (delivery.state != "sent" && delivery.state != "queued")
      return Error::Internal("could not send confirmation code");
  }
  return answer;
}

// Stores the link and its audit entry in one step, then mails it. If the mail is not accepted, a
// second step turns the link off again, so no live link remains that nobody received.
Result<json> IssueMagicLink(StagedEnv& env, const json& args) {
  const std::string appeal_id = TextArg(args, "appealId");
  const std::string email = Trimmed(TextArg(args, "email"));
  if (auto s = mail::CheckHeaderText("email", email); !s) return s.error();
  if (!mail::IsPlainAddress(email)) return Error::InvalidArgument("email is not a valid address");
  // The plain secret exists here and in the mailed address; the store gets its hash, so a lost
  // mail calls for a new link.
  const std::string secret = links::NewSecret();
  std::string session_id;
  std::string display_id;
  auto stored = env.transact([&](OpEnv& store) -> Result<json> {
    auto appeal = LoadInTenant(store, "Appeal", appeal_id);
    if (!appeal) return appeal.error();
    if (TextArg(*appeal, "status") == "determined")
      return Error::InvalidArgument("the appeal is decided already");
    auto request = LoadInTenant(store, "Request", TextArg(*appeal, "requestId"));
    // The request supplies just the number for the subject line, so failing to load it does not
    // stop the link.
    if (request) display_id = TextArg(*request, "displayId");
    auto created =
        store.models.Create(store.Model("MagicLinkSession"), store.caller.tenant_id,
                            {{"appealId", appeal_id}, {"email", email}, {"status", "issued"}});
    if (!created) return created.error();
    // The record's id becomes the guest row's key as well; LiveLink relies on the two being the
    // same.
    session_id = TextArg(*created, "id");
    auto& db = store.models.db();
    // Filled by position, with the hash and not the secret in the fifth place. The counters and
    // the revoked flag are not given here and start at their defaults.
    guest::GuestLink link{session_id,          store.caller.tenant_id,
                          appeal_id,           email,
                          links::Hash(secret), release::NowSeconds() + guest::kLinkLifetimeSeconds};
    if (auto s = guest::SaveLink(db, link); !s) return s.error();
    AuditEntry entry;
    entry.type = "appeal.guest-link-issued";
    entry.request_id = TextArg(*appeal, "requestId");
    entry.appeal_id = appeal_id;
    entry.payload = {{"sessionId", session_id}, {"email", email}};
    if (auto s = WriteAudit(store.models, store.caller, entry, store.desk_events); !s)
      return s.error();
    return json(true);
  });
  if (!stored) return stored.error();
  OutgoingLetter mail;
  mail.to_email = email;
  mail.subject = "Appeal to review" + (display_id.empty() ? "" : " — " + display_id);
  // The 14 days are written out in the text and have to change together with kLinkLifetimeSeconds.
  mail.body =
      "You have been asked to decide a records appeal. Open this link to review the "
      "appeal and the decisions on its records:\n" +
      links::LinkAddress(env.services.link_base_url, "/app/guest/appeal", session_id, secret) +
      "\n\nThe link works for 14 days, for this one appeal. It opens on the first device "
      "you use; another device will ask for a code we e-mail to you.\n";
  const LetterDelivery delivery = env.services.letters.Deliver(mail);
  if (delivery.state == "sent" || delivery.state == "queued") return json(true);
  (void)env.transact([&](OpEnv& store) -> Result<json> {
    // The result of this clean-up is ignored, because the caller is told of the mail failure in
    // either case.
    if (auto s = guest::RevokeLink(store.models.db(), session_id); !s) return s.error();
    auto updated = store.models.Update(store.Model("MagicLinkSession"), store.caller.tenant_id,
                                       {{"id", session_id}, {"status", "revoked"}});
    if (!updated) return updated.error();
    return json(true);
  });
  // The mailer's detail is passed on when it is valid UTF-8; otherwise a fixed phrase takes its
  // place.
  return Error::Internal("the link could not be e-mailed: " +
                         (IsValidUtf8(delivery.detail) ? delivery.detail : "mail failed"));
}

// Serves two kinds of revocation through one operation. For "revoke-release" the sessionId
// argument names a release package and is handed on unchanged.
Result<json> RevokeMagicLink(OpEnv& env, const json& args) {
  const std::string op = TextArg(args, "op");
  const std::string id = TextArg(args, "sessionId");
  if (op == "revoke-release") return RevokeReleasePackage(env, id);
  if (op != "revoke") return Error::InvalidArgument("unknown op");
  // Loading the record within the caller's tenant comes first, because RevokeLink takes an id
  // alone and would not tell agencies apart.
  auto record = LoadInTenant(env, "MagicLinkSession", id);
  if (!record) return record.error();
  auto& db = env.models.db();
  // Runs before the status test, so the guest row is turned off even when the record already says
  // "revoked". Repeating the call is harmless and adds no second audit entry.
  if (auto s = guest::RevokeLink(db, id); !s) return s.error();
  if (TextArg(*record, "status") == "revoked") return json(true);
  auto updated = env.models.Update(env.Model("MagicLinkSession"), env.caller.tenant_id,
                                   {{"id", id}, {"status", "revoked"}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = "appeal.guest-link-revoked";
  entry.appeal_id = TextArg(*record, "appealId");
  entry.payload = {{"sessionId", id}, {"email", TextArg(*record, "email")}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

}  // namespace

// Issuing a link and serving a guest are staged because they send mail after their store step;
// revoking sends none and runs as a plain operation.
void RegisterGuestLinkOps(OpRegistry& registry) {
  registry.AddStaged("issueMagicLink", IssueMagicLink);
  registry.Add("revokeMagicLink", RevokeMagicLink);
  registry.AddStaged("magicLinkGuest", MagicLinkGuest);
}

}  // namespace tavrimo::ops
