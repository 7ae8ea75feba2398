// The operations the public portal reaches with the API key. Each answers only what the public
// pages show; look-ups and submissions pass the per-address limits and submissions the bot
// check before the store is touched.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "core/json_text.h"
#include "ops/files/file_read_url.h"
#include "ops/intake/intake_record.h"
#include "ops/public/public_portal_lookup.h"
#include "ops/registrations.h"
#include "ops/release/package_delivery.h"
#include "ops/requests/display_numbers.h"
#include "ops/requests/requester_letters.h"
#include "ops/shared/op_helpers.h"
#include "portal/public_gate.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// The text limits are compared with std::string::size(), so they count UTF-8 bytes and not
// characters: a name in two-byte letters reaches 200 after 100 letters.
constexpr std::size_t kMaxName = 200;
constexpr std::size_t kMaxEmail = 254;
constexpr std::size_t kMaxSourceText = 20'000;
constexpr std::size_t kMaxAnswers = 20'000;
constexpr std::size_t kMaxAnswerCount = 100;
constexpr std::size_t kMaxAnswerText = 4'000;
constexpr std::size_t kMaxToken = 4'096;
constexpr std::size_t kMaxLibraryEntries = 50;
// Used both when file addresses are issued and, as 300 seconds, for the expiresIn value sent to
// the page, so the two stay in step.
constexpr std::chrono::minutes kLinkLifetime{5};

const char* const kUnavailable = "this portal is not available";
const char* const kTooMany = "too many attempts from this address; try again later";

Error Refused(const char* message) { return Error::InvalidArgument(message); }

/// A text argument that must be there and fit; InvalidArgument naming the field otherwise.
Result<std::string> RequiredText(const json& args, const char* key, std::size_t max) {
  // Trimmed before both tests, so a text of blanks counts as missing and surrounding blanks don't
  // use up the limit.
  const std::string value = Trimmed(TextArg(args, key));
  if (value.empty()) return Error::InvalidArgument(std::string(key) + " is required");
  if (value.size() > max) return Error::InvalidArgument(std::string(key) + " is too long");
  return value;
}

/// Refuses control characters other than tab and line breaks (and line breaks too when a
/// one-line text is wanted).
bool PlainText(std::string_view text, bool multi_line) {
  for (const char ch : text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, fall
    // below 0x20 and get accented letters refused.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t' || (multi_line && (c == '\n' || c == '\r'))) continue;
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool IsEmail(const std::string& text) {
  static const std::regex pattern(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)");
  return std::regex_match(text, pattern);
}

/// The extra answers: a JSON object of field keys to trimmed non-empty texts or true. Answers
/// outside that shape are dropped; nullopt when nothing is left.
Result<std::optional<std::string>> CleanAnswers(const json& args) {
  const auto found = args.find("customFieldsJson");
  if (found == args.end() || found->is_null()) return std::optional<std::string>();
  json answers;
  // The answers may come as JSON text or as an object already parsed. Text is measured before it
  // is parsed, so an overlong one costs no parsing.
  if (found->is_string()) {
    const auto& text = found->get_ref<const std::string&>();
    if (text.size() > kMaxAnswers) return Error::InvalidArgument("customFieldsJson is too long");
    auto parsed = ParseUntrustedJson(text);
    if (!parsed) return Error::InvalidArgument("customFieldsJson is not JSON");
    answers = std::move(parsed).value();
  } else {
    answers = *found;
  }
  if (!answers.is_object()) return Error::InvalidArgument("customFieldsJson must be an object");
  // Counts every member, including those the loop below would drop.
  if (answers.size() > kMaxAnswerCount)
    return Error::InvalidArgument("customFieldsJson has too many answers");
  static const std::regex key_rule("^[a-z][a-z0-9_]*$");
  json kept = json::object();
  for (const auto& [key, value] : answers.items()) {
    if (key.size() > 100 || !std::regex_match(key, key_rule)) continue;
    // A false, a number, a null, an array or a nested object matches neither branch and is
    // dropped. For example {"unit": " A ", "rush": true, "x": false} is kept as {"rush": true,
    // "unit": "A"}.
    if (value.is_boolean() && value.get<bool>()) {
      kept[key] = true;
    } else if (value.is_string()) {
      const std::string text = Trimmed(value.get<std::string>());
      if (text.empty()) continue;
      // Unlike the shapes that are dropped, an overlong answer or one with control characters
      // fails the whole submission, so the requester hears of it.
      if (text.size() > kMaxAnswerText || !PlainText(text, true))
        return Error::InvalidArgument("an answer is too long or holds control characters");
      kept[key] = text;
    }
  }
  // Nothing kept is reported as no answers at all, so SubmitPublicRequest leaves the field out
  // instead of storing an empty object.
  if (kept.empty()) return std::optional<std::string>();
  return std::optional<std::string>(kept.dump());
}

// May be null when the service is not set up; both callers turn that into an internal error before
// doing anything else.
portal::PublicGate* GateOf(StagedEnv& env) { return env.services.public_gate; }

// The filter says nothing about delivery: a package that matches it may not be delivered yet, so
// each caller also tests the results with PackageDeliveredNow.
Result<std::vector<json>> PackagesOf(OpEnv& env, const std::string& tenant_id, const json& filter) {
  store::ListRequest list;
  list.model = &env.Model("ReleasePackage");
  list.filter = filter;
  list.limit = store::kMaxListLimit;
  auto page = env.models.List(tenant_id, list);
  if (!page) return page.error();
  return std::vector<json>(page->items.begin(), page->items.end());
}

// --- getPublicPortalConfig --------------------------------------------------------------

Result<json> GetPublicPortalConfig(OpEnv& env, const json& args) {
  // Starts as the answer for an unknown portal and is returned as it stands when no tenant matches
  // the slug. A failed lookup is still an error.
  json answer = {{"branding", nullptr},
                 {"intakeFields", nullptr},
                 {"requesterStatusPageEnabled", false},
                 {"libraryPublishingEnabled", false},
                 {"tenantResolved", false}};
  auto tenant = FindPortalTenant(env, args.value("slug", json(nullptr)));
  if (!tenant) return tenant.error();
  if (!*tenant) return answer;
  const json& agency = **tenant;
  // The agency's name stands in for a branding record that does not name it.
  json branding = json::object();
  const json stored = agency.value("portalBrandingJson", json(nullptr));
  // Branding may be stored as JSON text or as an object. Text that doesn't parse, or parses to
  // something other than an object, leaves the branding empty instead of failing the page.
  if (stored.is_string()) {
    auto parsed = ParseUntrustedJson(stored.get<std::string>());
    if (parsed && parsed->is_object()) branding = std::move(parsed).value();
  } else if (stored.is_object()) {
    branding = stored;
  }
  if (!branding.contains("agencyName") && agency.value("name", json(nullptr)).is_string())
    branding["agencyName"] = agency["name"];
  answer["branding"] = branding.dump();
  const json fields = agency.value("intakeFieldsJson", json(nullptr));
  // Stored text passes through untouched, null stays null and anything else is dumped, so the page
  // gets either text or null.
  answer["intakeFields"] =
      fields.is_string() ? fields : (fields.is_null() ? json(nullptr) : json(fields.dump()));
  // Compared with a JSON true, so a missing value or one of another type, such as the text "true",
  // reads as off.
  answer["requesterStatusPageEnabled"] =
      agency.value("requesterStatusPageEnabled", json(nullptr)) == json(true);
  const std::string tenant_id = agency.value("id", "");
  auto published = PackagesOf(env, tenant_id, {{"publishedToLibrary", {{"eq", true}}}});
  if (!published) return published.error();
  // Read once, so all packages are judged against the same moment.
  const std::string now = store::NowIso();
  // A published package is not enough to switch the library on: at least one must also be
  // delivered by now.
  answer["libraryPublishingEnabled"] =
      std::any_of(published->begin(), published->end(),
                  [&](const json& p) { return PackageDeliveredNow(p, now); });
  answer["tenantResolved"] = true;
  return answer;
}

// --- getPublicLibrary -------------------------------------------------------------------

Result<json> GetPublicLibrary(OpEnv& env, const json& args) {
  json answer = {{"entries", json::array()},
                 {"expiresIn", std::chrono::seconds(kLinkLifetime).count()}};
  auto tenant = FindPortalTenant(env, args.value("slug", json(nullptr)));
  if (!tenant) return tenant.error();
  // This operation answers with JSON text, not an object: dump() makes the string and json() wraps
  // it as the result. The last return does the same.
  if (!*tenant) return json(answer.dump());
  const std::string tenant_id = (**tenant).value("id", "");
  auto published = PackagesOf(env, tenant_id, {{"publishedToLibrary", {{"eq", true}}}});
  if (!published) return published.error();
  const std::string now = store::NowIso();
  std::vector<json> shown;
  for (auto& package : *published)
    if (PackageDeliveredNow(package, now)) shown.push_back(std::move(package));
  // Newest release first.
  std::sort(shown.begin(), shown.end(), [](const json& a, const json& b) {
    // Compares sentAt as text, which follows time as long as the values share one ISO form. A
    // package without a text sentAt gets an empty one and sorts last.
    const auto at = [](const json& p) {
      const json sent = p.value("sentAt", json(nullptr));
      return sent.is_string() ? sent.get<std::string>() : std::string();
    };
    return at(a) > at(b);
  });
  // Cut after the sort, so the newest 50 remain. Packages skipped in the loop below are not
  // replaced by older ones, so the answer may hold fewer.
  if (shown.size() > kMaxLibraryEntries) shown.resize(kMaxLibraryEntries);
  // A second environment over the same store, with a caller context for the agency the slug named,
  // so files are looked up under that agency. OpEnv keeps a reference to the context, so `agency`
  // has to outlive `agency_env`.
  const CallContext agency = ForAgency(env.caller, tenant_id);
  OpEnv agency_env{env.models, agency, env.uploads, env.desk_events};
  for (const auto& package : shown) {
    auto request = env.models.Get(env.Model("Request"), tenant_id, package.value("requestId", ""));
    if (!request) return request.error();
    // A package whose request is gone, or whose request has no display number, is left out instead
    // of failing the whole library.
    if (!*request) continue;
    const json display_id = (**request).value("displayId", json(nullptr));
    if (!display_id.is_string()) continue;
    // Only the files this package froze at assembly: publishing one release never publishes
    // what the request cleared later or released in another package.
    auto files = DeliverablePackageFiles(agency_env, {TextArg(package, "id")}, kLinkLifetime);
    if (!files) return files.error();
    const json sent = package.value("sentAt", json(nullptr));
    answer["entries"].push_back({{"displayId", display_id},
                                 {"releasedAt", sent.is_string() ? sent : json(nullptr)},
                                 {"files", *files}});
  }
  return json(answer.dump());
}

// --- submitPublicRequest ----------------------------------------------------------------

struct Submission {
  json slug;
  std::string name;
  std::string email;
  std::string type;
  std::string source_text;
  std::optional<std::string> answers;
};

// Checks the arguments one by one and returns the first fault, before the bot check or the store
// is involved. An e-mail address or type that was not given stays an empty text, which
// SubmitPublicRequest later takes as a sign to leave the field out.
Result<Submission> ReadSubmission(const json& args) {
  Submission s;
  s.slug = args.value("slug", json(nullptr));
  auto name = RequiredText(args, "requesterName", kMaxName);
  if (!name) return name.error();
  if (!PlainText(*name, false)) return Error::InvalidArgument("requesterName holds line breaks");
  s.name = *name;
  auto source = RequiredText(args, "sourceText", kMaxSourceText);
  if (!source) return source.error();
  if (!PlainText(*source, true))
    return Error::InvalidArgument("sourceText holds control characters");
  s.source_text = *source;
  s.email = Trimmed(TextArg(args, "requesterEmail"));
  // The length is tested first, so the regular expression never runs on an overlong text.
  if (!s.email.empty() && (s.email.size() > kMaxEmail || !IsEmail(s.email)))
    return Error::InvalidArgument("requesterEmail is not an e-mail address");
  s.type = Trimmed(TextArg(args, "requesterType"));
  // The empty text is in the set because the type is optional.
  static const std::set<std::string> kTypes = {"",         "citizen",    "media",
                                               "attorney", "commercial", "other"};
  if (!kTypes.contains(s.type)) return Error::InvalidArgument("requesterType is unknown");
  auto answers = CleanAnswers(args);
  if (!answers) return answers.error();
  s.answers = *answers;
  return s;
}

// The order of steps matters: cheap checks of the arguments come first, then the address limit,
// then the bot check, and the store last, in a single step.
Result<json> SubmitPublicRequest(StagedEnv& env, const json& args) {
  auto* gate = GateOf(env);
  if (gate == nullptr) return Error::Internal("public submissions are not set up");
  auto submission = ReadSubmission(args);
  if (!submission) return submission.error();
  const std::string token = TextArg(args, "captchaToken");
  // A missing token, an overlong one and a failed bot check give the same message, so the answer
  // doesn't tell which it was.
  if (token.empty() || token.size() > kMaxToken) return Refused("verification failed");
  // Turns away an address already at its limit before the bot check is asked, which spares that
  // call. Allow is still needed afterwards, because other submissions from the address may have
  // used the last place in the meantime.
  if (gate->submissions().Exhausted(env.caller.client_address)) return Refused(kTooMany);
  // The bot check may ask the provider over the network: no store lock is held here.
  if (auto s = gate->bot_check().Verify(token, env.caller.client_address); !s)
    return Refused("verification failed");
  // Counted only once the bot check passed: junk tokens take up no room in the table.
  if (!gate->submissions().Allow(env.caller.client_address)) return Refused(kTooMany);

  // Intake and the confirmation letter share one store step, which commits only on success: if
  // loading the mail context or queueing the letter fails, the request is not kept either.
  return env.transact([&](OpEnv& store_env) -> Result<json> {
    auto tenant = FindPortalTenant(store_env, submission->slug);
    if (!tenant) return tenant.error();
    if (!*tenant) return Refused(kUnavailable);
    const std::string tenant_id = (**tenant).value("id", "");
    const CallContext agency = ForAgency(store_env.caller, tenant_id);
    OpEnv agency_env{store_env.models, agency, store_env.uploads, store_env.desk_events};

    // Taken once, so the arrival stored with the request and the submittedAt shown to the
    // requester are the same.
    const std::string arrival = store::NowIso();
    // Only what a member of the public may set; the clock comes from the server's arrival.
    // The number is drawn from the agency's one counter when the request is stored.
    json fields = {{"requesterName", submission->name},
                   {"sourceText", submission->source_text},
                   {"channel", "portal"},
                   {"arrivalAt", arrival}};
    // Optional values are added only when given, so no empty texts are handed to the intake for
    // them.
    if (!submission->email.empty()) fields["requesterEmail"] = submission->email;
    if (!submission->type.empty()) fields["requesterType"] = submission->type;
    if (submission->answers) fields["customFieldsJson"] = *submission->answers;
    auto created = RecordIntake(agency_env, fields);
    if (!created) return created.error();
    // The requester's confirmation e-mail, queued with the request (once per request).
    if (!submission->email.empty()) {
      auto context = LoadMailContext(agency_env, *created, env.services.link_base_url);
      if (!context) return context.error();
      auto queued = QueueForRequester(agency_env, *created, "acknowledgment",
                                      TextArg(*created, "id"), AcknowledgmentMail(*context));
      if (!queued) return queued.error();
    }
    return json{{"displayId", (*created)["displayId"]}, {"submittedAt", arrival}};
  });
}

// --- getPublicRequestStatus / getPublicReleaseDownload ---------------------------------

struct LookupKey {
  json slug;
  std::string display_id;
  std::string email;
};

// The common first step of both look-ups, run before any store step. Overlong input is refused
// ahead of Allow, so it doesn't reach the address limit; other look-ups pass through it whether or
// not they later find a request.
Result<LookupKey> ReadLookup(StagedEnv& env, const json& args) {
  auto* gate = GateOf(env);
  if (gate == nullptr) return Error::Internal("public look-ups are not set up");
  LookupKey key{args.value("slug", json(nullptr)), Trimmed(TextArg(args, "displayId")),
                Trimmed(TextArg(args, "requesterEmail"))};
  if (key.display_id.size() > kMaxDisplayIdLength || key.email.size() > kMaxEmail)
    return Error::InvalidArgument("the confirmation number or e-mail is too long");
  if (!gate->lookups().Allow(env.caller.client_address)) return Refused(kTooMany);
  return key;
}

/// The request the key names, with its agency's id; nullopt for every kind of mismatch.
Result<std::optional<std::pair<std::string, json>>> FindByKey(OpEnv& env, const LookupKey& key) {
  using Found = std::optional<std::pair<std::string, json>>;
  auto tenant = FindPortalTenant(env, key.slug);
  if (!tenant) return tenant.error();
  if (!*tenant) return Found();
  const std::string tenant_id = (**tenant).value("id", "");
  auto request = FindRequestByNumberAndEmail(env, tenant_id, key.display_id, key.email);
  if (!request) return request.error();
  if (!*request) return Found();
  // The tenant id travels with the record because the download look-up needs it to list packages
  // and to build the agency's context.
  return Found(std::pair{tenant_id, std::move(**request)});
}

Result<json> GetPublicRequestStatus(StagedEnv& env, const json& args) {
  auto key = ReadLookup(env, args);
  if (!key) return key.error();
  return env.transact([&](OpEnv& store_env) -> Result<json> {
    // An agency that turned its status page off answers no status look-up, exactly as a miss.
    auto tenant = FindPortalTenant(store_env, key->slug);
    if (!tenant) return tenant.error();
    // Only a stored JSON true opens the page; a missing switch counts as off. The agency is read
    // here for this switch, and FindByKey then resolves it again from the same slug within the
    // same step.
    if (!*tenant || (**tenant).value("requesterStatusPageEnabled", json(nullptr)) != json(true))
      return json{{"found", false}};
    auto found = FindByKey(store_env, *key);
    if (!found) return found.error();
    // A wrong e-mail and an unknown number answer alike, so neither can be probed alone.
    if (!*found) return json{{"found", false}};
    const json& request = (**found).second;
    json answer = {{"found", true}, {"displayId", request.value("displayId", json(nullptr))}};
    // A fixed list of fields, so the rest of the record, such as the requester's name or the
    // source text, stays out of the answer. A field the record lacks is sent as null.
    for (const char* field :
         {"status", "initialResponseDue", "substantiveResponseDue", "appealWindowEnds"}) {
      answer[field] = request.value(field, json(nullptr));
    }
    return answer;
  });
}

// Narrows step by step from the key to the request, its packages, the delivered ones and their
// files. When no request matches or no package is delivered, the starting answer goes back with
// ready false and no files, so the two cases look alike.
Result<json> GetPublicReleaseDownload(StagedEnv& env, const json& args) {
  auto key = ReadLookup(env, args);
  if (!key) return key.error();
  return env.transact([&](OpEnv& store_env) -> Result<json> {
    json answer = {{"ready", false},
                   {"files", json::array()},
                   {"expiresIn", std::chrono::seconds(kLinkLifetime).count()}};
    auto found = FindByKey(store_env, *key);
    if (!found) return found.error();
    if (!*found) return json(answer.dump());
    // Both names refer into `found`, which has to stay alive until the answer is built.
    const auto& [tenant_id, request] = **found;
    const std::string request_id = request.value("id", "");
    auto packages = PackagesOf(store_env, tenant_id, {{"requestId", {{"eq", request_id}}}});
    if (!packages) return packages.error();
    const std::string now = store::NowIso();
    std::vector<std::string> delivered;
    for (const auto& package : *packages)
      if (PackageDeliveredNow(package, now)) delivered.push_back(TextArg(package, "id"));
    if (delivered.empty()) return json(answer.dump());
    // The file addresses are issued for the request's own agency, through the same
    // quarantine-checked path as every other read address, and only for files frozen in a
    // package that is delivered now.
    const CallContext agency = ForAgency(store_env.caller, tenant_id);
    OpEnv agency_env{store_env.models, agency, store_env.uploads, store_env.desk_events};
    auto files = DeliverablePackageFiles(agency_env, delivered, kLinkLifetime);
    if (!files) return files.error();
    // A delivered package may yield no files, so ready follows the file list and not the package
    // count. It is set before the next line moves the list away, after which its contents can't be
    // relied on.
    answer["ready"] = !files->empty();
    answer["files"] = std::move(files).value();
    return json(answer.dump());
  });
}

}  // namespace

// The two plain operations run whole inside one transaction. The three staged ones pass the gate
// first, with no store lock held, and then open their own store step through transact.
void RegisterPublicOps(OpRegistry& registry) {
  registry.Add("getPublicPortalConfig", GetPublicPortalConfig);
  registry.Add("getPublicLibrary", GetPublicLibrary);
  registry.AddStaged("submitPublicRequest", SubmitPublicRequest);
  registry.AddStaged("getPublicRequestStatus", GetPublicRequestStatus);
  registry.AddStaged("getPublicReleaseDownload", GetPublicReleaseDownload);
}

}  // namespace tavrimo::ops
