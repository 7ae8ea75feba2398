/*
 * Composes the e-mails a requester receives and hands them to the mail queue; nothing is sent from
 * here. LoadMailContext gathers the public address, tenant and request, and the three composers
 * work from that context without touching the store. Their letters start from MailTo, which fills
 * in recipient and sender, and end with the status page lines. QueueForRequester then takes the
 * finished letter together with the kind and subject that identify it in the queue.
 */
#include "ops/requests/requester_letters.h"

#include "mail/address.h"
#include "ops/requests/requester_mail.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {

using json = nlohmann::json;

namespace {

// Letters, digits and - _ . ~ pass unchanged, and other bytes are escaped one at a time, so a
// UTF-8 "é" (bytes C3 A9) becomes %C3%A9 and a space %20.
std::string PercentEncoded(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Plain char may be signed; without this cast a byte above 127 could give a negative index
    // into kHex.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // The high four bits come first, then the low four: a slash, 0x2F, gives 2 and F, so %2F.
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Without a number the suffix is empty, so the subject does not end in a dangling dash.
std::string NumberSuffix(const json& request) {
  const std::string display_id = TextArg(request, "displayId");
  return display_id.empty() ? "" : " — " + display_id;
}

/// The lines that send the requester to the status page, or say how to reach the agency.
std::string StatusPageLines(const RequesterMailContext& context) {
  const std::string address = RequesterStatusAddress(
      context.base_url, TextArg(context.tenant, "slug"), TextArg(context.request, "displayId"));
  // The address is empty when the agency has no portal slug, and the letter then points to the
  // records office instead.
  if (address.empty())
    return "Contact the records office that handles your request to follow it.\n";
  return "Check the status of your request at any time (you will need your confirmation number "
         "and this e-mail address):\n" +
         address + "\n";
}

std::string DeterminationLabel(const std::string& kind) {
  if (kind == "affirmed") return "Denial kept";
  if (kind == "reversed") return "Overturned — records released";
  if (kind == "partial") return "Some records released";
  // A kind not listed above is shown to the requester as it is stored.
  return kind;
}

// The recipient is a parameter because a release notice goes to an address its caller chooses,
// while the other two letters use the request's own.
OutgoingLetter MailTo(const RequesterMailContext& context, const std::string& to) {
  OutgoingLetter mail;
  mail.to_email = to;
  mail.to_name = TextArg(context.request, "requesterName");
  mail.from_name = AgencySenderName(context.tenant);
  return mail;
}

}  // namespace

std::string RequesterStatusAddress(std::string_view base, std::string_view slug,
                                   std::string_view display_id) {
  const std::string trimmed_slug = Trimmed(slug);
  if (trimmed_slug.empty()) return "";
  // Trailing slashes are dropped so that joining the path does not double them. With slug "north
  // shore" and number "12" the result ends in /app/p/north%20shore/status?id=12.
  std::string origin(base);
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  std::string address = origin + "/app/p/" + PercentEncoded(trimmed_slug) + "/status";
  const std::string number = Trimmed(display_id);
  if (!number.empty()) address += "?id=" + PercentEncoded(number);
  return address;
}

Result<RequesterMailContext> LoadMailContext(OpEnv& env, const json& request,
                                             std::string base_url) {
  auto tenant = env.models.Get(env.Model("Tenant"), env.caller.tenant_id, env.caller.tenant_id);
  if (!tenant) return tenant.error();
  if (base_url.empty()) base_url = env.uploads.PublicOrigin();
  // A tenant that is not found becomes an empty object instead of an error, so a letter can still
  // be composed.
  return RequesterMailContext{std::move(base_url), *tenant ? **tenant : json::object(), request};
}

Result<bool> QueueForRequester(OpEnv& env, const json& request, const std::string& kind,
                               const std::string& subject_id, const OutgoingLetter& letter) {
  // An unusable address answers false, not an error, so the caller's operation need not fail over
  // it. False also comes back when the queue already holds this letter and it has not failed.
  if (!mail::IsPlainAddress(letter.to_email)) return false;
  return QueueRequesterMail(
      env.models.db(), {env.caller.tenant_id, TextArg(request, "id"), kind, subject_id}, letter);
}

std::string AgencySenderName(const json& tenant) {
  const auto branding_field = tenant.find("portalBrandingJson");
  if (branding_field != tenant.end()) {
    // Branding may be stored as JSON text or as an object. Text that does not parse yields a
    // discarded value, fails the is_object test and falls through to the tenant's name.
    const json branding = branding_field->is_string()
                              ? json::parse(branding_field->get<std::string>(), nullptr, false)
                              : *branding_field;
    if (branding.is_object()) {
      std::string name = Trimmed(TextArg(branding, "agencyName"));
      // The name ends up in a mail header, so a branding name that is blank, over 200 bytes or
      // refused by the header check is passed over for the tenant's own.
      if (!name.empty() && name.size() <= 200 && mail::CheckHeaderText("name", name)) return name;
    }
  }
  const std::string name = Trimmed(TextArg(tenant, "name"));
  // An empty result is possible, so callers must cope with a missing sender name, as
  // AcknowledgmentMail does.
  return mail::CheckHeaderText("name", name) ? name : "";
}

OutgoingLetter AcknowledgmentMail(const RequesterMailContext& context) {
  const json& request = context.request;
  OutgoingLetter mail = MailTo(context, TextArg(request, "requesterEmail"));
  const std::string agency = mail.from_name.empty() ? "The agency" : mail.from_name;
  mail.subject = "We received your records request" + NumberSuffix(request);
  mail.body = agency + " received your public records request.\n\nYour confirmation number is " +
              TextArg(request, "displayId") + ". Please keep it for your records.\n\n";
  // The paragraph on the first reply is left out when no due date is stored, rather than printed
  // with a gap.
  const std::string due = TextArg(request, "initialResponseDue");
  if (!due.empty())
    mail.body += "Under the Freedom of Information Law the agency's first reply is due by " + due +
                 ": it will grant the request, deny it in writing with its reasons, or "
                 "acknowledge it with a date by which it will respond.\n\n";
  mail.body += StatusPageLines(context);
  return mail;
}

OutgoingLetter ReleaseReadyMail(const RequesterMailContext& context, const std::string& to) {
  OutgoingLetter mail = MailTo(context, to);
  const std::string display_id = TextArg(context.request, "displayId");
  mail.subject = "Your records are ready" + NumberSuffix(context.request);
  // The full stop moves with the number: "request." without one, "request 12." with number 12.
  mail.body = "The agency has released records in response to your public records request" +
              (display_id.empty() ? std::string(".") : " " + display_id + ".") +
              "\n\nTo download them, open your request's status page, enter your confirmation "
              "number and this e-mail address, and choose \"Check for your records\".\n\n" +
              StatusPageLines(context);
  return mail;
}

OutgoingLetter AppealDeterminationMail(const RequesterMailContext& context, const json& appeal) {
  OutgoingLetter mail = MailTo(context, TextArg(context.request, "requesterEmail"));
  const std::string kind = TextArg(appeal, "determinationKind");
  mail.subject = "Decision on your appeal" + NumberSuffix(context.request);
  mail.body = "The agency has decided your appeal";
  const std::string received = TextArg(appeal, "receivedAt");
  // Dates go in as stored, and either one may be missing without breaking the sentence around it.
  if (!received.empty()) mail.body += " received on " + received;
  mail.body += ".\n\nDecision: " + DeterminationLabel(kind);
  const std::string decided = TextArg(appeal, "determinedAt");
  if (!decided.empty()) mail.body += " (" + decided + ")";
  mail.body +=
      "\n\nThe reasons for this decision:\n" + TextArg(appeal, "determinationReason") + "\n\n";
  // A kept denial releases nothing, so the promise of records is limited to these two kinds.
  if (kind == "reversed" || kind == "partial")
    mail.body += "The agency will send you the records this decision releases.\n\n";
  mail.body += StatusPageLines(context);
  return mail;
}

}  // namespace tavrimo::ops
