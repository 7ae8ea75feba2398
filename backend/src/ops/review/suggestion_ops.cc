// Suggestions are advice for a reviewer: they are stored as open Suggestion records and change
// nothing about the file. They are computed only when the agency has switched the kind on, and
// only from text this server extracted itself, so no file content leaves the machine.

#include "core/json_text.h"
#include "ops/registrations.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/roles.h"
#include "review/exemption_suggester.h"
#include "review/pii_detector.h"
#include "search/search_index.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr const char* kModelId = "tavrimo-local-rules";
constexpr const char* kPromptVersion = "1";
// The limits act differently: more than 200 candidates refuse the call, a candidate with a field
// over 1000 bytes is left out, and 200 is the detection limit handed to the detector for
// personal-information suggestions.
constexpr std::size_t kMaxCandidates = 200;
constexpr std::size_t kMaxCandidateField = 1000;
constexpr std::size_t kMaxDetections = 200;

std::string Dump(const json& doc) {
  // By default `dump` throws on text that isn't valid UTF-8. With `replace` the bad bytes become
  // U+FFFD, so a snippet of badly encoded file text can still be stored.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

/// The agency's switch for one suggestion kind: `aiConfigJson.enabled` exactly true and
/// `aiConfigJson.kinds[kind]` exactly true.
Result<bool> KindSwitchedOn(OpEnv& env, const std::string& kind) {
  auto tenant = env.models.Get(env.Model("Tenant"), env.caller.tenant_id, env.caller.tenant_id);
  if (!tenant) return tenant.error();
  // A missing agency record, a config that isn't an object and a missing `kinds` all read as
  // switched off. So does an `enabled` of 1 or "true", as the JSON types differ.
  if (!*tenant) return false;
  const json config = JsonFieldValue((**tenant).value("aiConfigJson", json(nullptr)));
  if (!config.is_object() || config.value("enabled", json(false)) != json(true)) return false;
  const json kinds = config.value("kinds", json(nullptr));
  return kinds.is_object() && kinds.value(kind, json(false)) == json(true);
}

/// The text the search index holds for the file; nullopt when none was extracted yet.
Result<std::optional<std::string>> ExtractedText(OpEnv& env, const std::string& file_id) {
  return search::IndexedText(env.models.db(), env.caller.tenant_id, file_id);
}

struct Target {
  json file;
  std::string text;
};

/// The file the suggestion is about: in the caller's agency, of the named request, with text.
Result<Target> LoadTarget(OpEnv& env, const json& args, const std::string& kind) {
  // `kind` is fixed by the operation, and the argument has to agree with it. The agency switch is
  // tested before the file is loaded, so a switched-off agency gets the same refusal whatever the
  // file id.
  if (TextArg(args, "kind") != kind) return Error::InvalidArgument("kind must be " + kind);
  auto on = KindSwitchedOn(env, kind);
  if (!on) return on.error();
  if (!*on) {
    return Error::Forbidden(kind == "pii"
                                ? "personal-information suggestions are turned off for this agency"
                                : "exemption suggestions are turned off for this agency");
  }
  const std::string file_id = TextArg(args, "fileId");
  auto file = LoadInTenant(env, "FileNode", file_id);
  if (!file) return file.error();
  // Compared as JSON, so a file with no requestId (null) fails even against an empty argument.
  if ((*file).value("requestId", json(nullptr)) != json(TextArg(args, "requestId")))
    return Error::InvalidArgument("file " + file_id + " does not belong to that request");
  if ((*file).value("state", json(nullptr)) == json("discarded"))
    return Error::InvalidArgument("file was discarded");
  auto text = ExtractedText(env, file_id);
  if (!text) return text.error();
  // Only text that was never extracted is refused. An extracted but empty text goes on to the
  // rules.
  if (!text->has_value()) {
    return Error::InvalidArgument(
        "this file's text isn't ready yet — it is read after the virus check; try again shortly");
  }
  return Target{std::move(*file), std::move(**text)};
}

/// Closes the open suggestions of `kind` on the file so that only the newest stays open.
Status SupersedeOpen(OpEnv& env, const std::string& kind, const std::string& file_id) {
  store::ListRequest request;
  request.model = &env.Model("Suggestion");
  request.limit = store::kMaxListLimit;
  // All three conditions must hold, so a new personal-information suggestion leaves the file's
  // open exemption suggestion alone, and decided ones keep their state.
  request.filter = {{"and", json::array({{{"kind", {{"eq", kind}}}},
                                         {{"state", {{"eq", "open"}}}},
                                         {{"targetId", {{"eq", file_id}}}}})}};
  auto page = env.models.List(env.caller.tenant_id, request);
  if (!page) return page.error();
  for (const auto& old : page->items) {
    // The old record is kept under another state. DecideSuggestion takes only open ones, so a
    // reviewer still looking at this one then gets a conflict.
    auto closed = env.models.Update(env.Model("Suggestion"), env.caller.tenant_id,
                                    {{"id", old["id"]}, {"state", "superseded"}});
    if (!closed) return closed.error();
  }
  return Status();
}

// The common last step of both create operations: close older suggestions, store the new one as
// open, write the audit entry. A failure is returned at once and the later steps don't run.
Result<json> StoreSuggestion(OpEnv& env, const std::string& kind, const json& file,
                             const json& content, double confidence) {
  const std::string file_id = file["id"];
  // Must run before the create: SupersedeOpen closes every match it lists, so afterwards it would
  // close the new suggestion too.
  if (auto s = SupersedeOpen(env, kind, file_id); !s) return s.error();
  const json provenance = {
      {"modelId", kModelId}, {"promptVersion", kPromptVersion}, {"confidence", confidence}};
  auto created = env.models.Create(env.Model("Suggestion"), env.caller.tenant_id,
                                   {{"requestId", file["requestId"]},
                                    {"kind", kind},
                                    {"state", "open"},
                                    {"targetKind", "fileNode"},
                                    {"targetId", file_id},
                                    {"contentJson", Dump(content)},
                                    {"provenanceJson", Dump(provenance)}});
  if (!created) return created.error();
  AuditEntry entry;
  entry.type = "ai.suggestion_created";
  // LoadTarget has matched this field with a text argument, so it is present and converts to a
  // string.
  entry.request_id = file["requestId"];
  entry.file_node_id = file_id;
  // Only the id and kind go into the audit payload; the snippets, which may be personal
  // information, stay in the suggestion.
  entry.payload = {{"suggestionId", (*created)["id"]}, {"kind", kind}};
  entry.desk = false;
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

json DetectionJson(const review::PiiDetection& d) {
  return {{"category", d.category},    {"kind", d.kind},     {"snippet", d.snippet},
          {"locator", d.locator},      {"offset", d.offset}, {"length", d.length},
          {"confidence", d.confidence}};
}

// A suggestion is stored even when nothing is found, with an empty list and confidence 0, and it
// closes the earlier one as usual.
Result<json> CreatePiiSuggestion(OpEnv& env, const json& args) {
  auto target = LoadTarget(env, args, "pii");
  if (!target) return target.error();
  review::PiiOptions options;
  options.max_detections = kMaxDetections;
  const auto found = review::DetectPersonalInfo(target->text, options);
  json detections = json::array();
  double best = 0;
  for (const auto& d : found) {
    detections.push_back(DetectionJson(d));
    // The suggestion carries the confidence of its strongest finding: 0.6, 0.9 and 0.7 give 0.9.
    best = std::max(best, d.confidence);
  }
  const json content = {
      {"detections", detections},
      {"disclaimer",
       "Found by pattern checks on this server. These are suggestions for you to review — "
       "nothing is hidden automatically."}};
  return StoreSuggestion(env, "pii", target->file, content, best);
}

/// The candidates the interface offers: objects with non-empty text id, label and citation.
Result<std::vector<review::ExemptionCandidate>> ReadCandidates(const json& args) {
  const json list = JsonFieldValue(args.value("candidatesJson", json(nullptr)));
  // A value that isn't a list, or too long a list, refuses the call, whereas a flawed item is only
  // skipped below. An empty list is accepted.
  if (!list.is_array()) return Error::InvalidArgument("candidatesJson must be a JSON list");
  if (list.size() > kMaxCandidates) return Error::InvalidArgument("too many exemption candidates");
  std::vector<review::ExemptionCandidate> out;
  for (const auto& item : list) {
    if (!item.is_object()) continue;
    review::ExemptionCandidate c;
    bool complete = true;
    // Pairs each key with the member it fills, so one test serves all three. Stopping at the first
    // bad field can leave `c` half filled; `complete` then keeps it out of the result.
    for (auto [key, field] : {std::pair{"id", &c.id}, std::pair{"label", &c.label},
                              std::pair{"citation", &c.citation}}) {
      const json value = item.value(key, json(nullptr));
      if (!value.is_string() || value.get<std::string>().empty() ||
          value.get<std::string>().size() > kMaxCandidateField) {
        complete = false;
        break;
      }
      *field = value.get<std::string>();
    }
    if (complete) out.push_back(std::move(c));
  }
  return out;
}

Result<json> CreateExemptionSuggestion(OpEnv& env, const json& args) {
  // Read first, so a bad candidate list is refused before the file is loaded and its text scanned.
  auto candidates = ReadCandidates(args);
  if (!candidates) return candidates.error();
  auto target = LoadTarget(env, args, "exemption");
  if (!target) return target.error();
  // Runs with the detector's default options, not the limit set in CreatePiiSuggestion. The
  // detections only feed SuggestExemptions and aren't stored.
  const auto detections = review::DetectPersonalInfo(target->text);
  const auto suggested = review::SuggestExemptions(target->text, detections, *candidates);
  json exemptions = json::array();
  double best = 0;
  for (const auto& s : suggested) {
    exemptions.push_back({{"id", s.id},
                          {"label", s.label},
                          {"citation", s.citation},
                          {"reasoning", s.reasoning},
                          {"confidence", s.confidence}});
    best = std::max(best, s.confidence);
  }
  const json content = {
      {"exemptions", exemptions},
      {"disclaimer",
       "Suggested by rule checks on this server. These are suggestions for you to review — "
       "nothing is withheld automatically."}};
  return StoreSuggestion(env, "exemption", target->file, content, best);
}

/// Who may close a suggestion depends on what it is about.
bool MayDecide(const CallContext& caller, const std::string& kind) {
  if (kind == "pii" || kind == "exemption" || kind == "classification")
    return roles::InSet(caller, "review");
  if (kind == "routing" || kind == "routing-below-gate" || kind == "campaign-membership")
    return roles::MayRoute(caller);
  if (kind == "intake-draft") return roles::MayIntake(caller);
  // Every other kind ends here, including an unfamiliar one and the empty text DecideSuggestion
  // passes when a record's kind isn't text.
  return roles::MayRecordLegalActions(caller);
}

Result<json> DecideSuggestion(OpEnv& env, const json& args) {
  const std::string decision = TextArg(args, "decision");
  if (decision != "accepted" && decision != "dismissed")
    return Error::InvalidArgument("decision must be accepted or dismissed");
  const std::string id = TextArg(args, "suggestionId");
  auto suggestion = LoadInTenant(env, "Suggestion", id);
  if (!suggestion) return suggestion.error();
  const json kind_value = (*suggestion).value("kind", json(nullptr));
  const std::string kind = kind_value.is_string() ? kind_value.get<std::string>() : "";
  // The kind comes from the stored record, not from the arguments, so a caller can't choose the
  // rule. Testing it before the state gives an unauthorized caller the same refusal for open and
  // decided suggestions.
  if (!MayDecide(env.caller, kind))
    return Error::Unauthorized("Not Authorized to access decideSuggestion on type Mutation");
  if ((*suggestion).value("state", json(nullptr)) != json("open"))
    return Error::Conflict("suggestion " + id + " was already decided");
  json content = JsonFieldValue((*suggestion).value("contentJson", json(nullptr)));
  // Setting a key on a list or text would throw, so such content is replaced by an empty object.
  // An object keeps its findings, and the decision is added beside them.
  if (!content.is_object()) content = json::object();
  content["decision"] = {
      {"decision", decision},
      {"modifiedBeforeAccept", args.value("modifiedBeforeAccept", json(false)) == json(true)},
      {"decidedBy", env.caller.user_id},
      {"decidedAt", store::NowIso()}};
  // Compare-and-set on the state: two people deciding the same suggestion record one decision.
  auto updated = env.models.UpdateIf(env.Model("Suggestion"), env.caller.tenant_id, id, "state",
                                     "open", {{"state", decision}, {"contentJson", Dump(content)}});
  // Returning here keeps a decision that wasn't stored out of the audit trail.
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = decision == "accepted" ? "ai.suggestion_accepted" : "ai.suggestion_dismissed";
  const json request_id = (*suggestion).value("requestId", json(nullptr));
  // Both ids are optional: a suggestion without a request, or about something other than a file,
  // leaves them unset. The type tests matter because converting a non-text value throws.
  if (request_id.is_string()) entry.request_id = request_id;
  if ((*suggestion).value("targetKind", json(nullptr)) == json("fileNode") &&
      (*suggestion).value("targetId", json(nullptr)).is_string()) {
    entry.file_node_id = (*suggestion)["targetId"];
  }
  entry.payload = {{"suggestionId", id}, {"kind", kind}};
  entry.desk = false;
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

}  // namespace

void RegisterSuggestionOps(OpRegistry& registry) {
  registry.Add("createPiiSuggestion", CreatePiiSuggestion);
  registry.Add("createExemptionSuggestion", CreateExemptionSuggestion);
  registry.Add("decideSuggestion", DecideSuggestion);
}

}  // namespace tavrimo::ops
