// AI intake drafts: when the agency has switched the intake assist on, the text of a dropped file
// becomes a draft (a Suggestion of kind intake-draft) that staff check on the intake form and
// then confirm, which creates the request, or dismiss.

#include "core/json_text.h"
#include "ops/intake/intake_extraction.h"
#include "ops/intake/intake_record.h"
#include "ops/registrations.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/permissions.h"
#include "ops/shared/roles.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Serves both as the Suggestion's kind and as the key of the agency's switch, so changing it would
// cut off existing drafts and settings.
constexpr const char* kDraftKind = "intake-draft";
constexpr std::size_t kMaxArtifactText = 200000;

/// JSON text; text cut from a longer document never makes the answer fail.
std::string Dump(const json& doc) {
  // By default dump throws on invalid UTF-8; the replace handler writes a substitution character
  // instead. The -1 keeps the output on one line.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

/// The agency's switch: `aiConfigJson.enabled` and `aiConfigJson.kinds["intake-draft"]`.
Result<bool> IntakeAssistOn(OpEnv& env) {
  // The tenant id is passed twice because the Tenant row is looked up by that id within its own
  // tenant.
  auto tenant = env.models.Get(env.Model("Tenant"), env.caller.tenant_id, env.caller.tenant_id);
  if (!tenant) return tenant.error();
  if (!*tenant) return false;
  const json config = JsonFieldValue((**tenant).value("aiConfigJson", json(nullptr)));
  // Only a JSON true switches the assist on. A missing tenant, unreadable settings, the text
  // "true" or the number 1 all leave it off.
  if (!config.is_object() || config.value("enabled", json(false)) != json(true)) return false;
  const json kinds = config.value("kinds", json(nullptr));
  return kinds.is_object() && kinds.value(kDraftKind, json(false)) == json(true);
}

// Reads a single page, so at most kMaxListLimit departments reach the extraction. Entries without
// a text name are passed over.
Result<std::vector<std::string>> DepartmentNames(OpEnv& env) {
  store::ListRequest request;
  request.model = &env.Model("Department");
  request.limit = store::kMaxListLimit;
  auto page = env.models.List(env.caller.tenant_id, request);
  if (!page) return page.error();
  std::vector<std::string> names;
  for (const auto& department : page->items) {
    if (department.value("name", json(nullptr)).is_string()) names.push_back(department["name"]);
  }
  return names;
}

// Turns the text of a file into an open draft and returns its id with the extracted fields. An
// assist that is switched off and a text with nothing in it are answered with skipped and a
// reason, not an error, so the client can tell them from a failure. No Suggestion is written in
// either case.
Result<json> ExtractIntakeDraft(OpEnv& env, const json& args) {
  if (!roles::MayIntake(env.caller)) return NotAuthorizedToAccess("extractIntakeDraft", "Mutation");
  if (TextArg(args, "kind") != kDraftKind)
    return Error::InvalidArgument("kind must be intake-draft");
  auto on = IntakeAssistOn(env);
  if (!on) return on.error();
  if (!*on)
    return json(json{{"skipped", true}, {"reason", "intake assist is off for this agency"}}.dump());
  // The cut is made before the blank test and the extraction, so both see the same bounded text.
  const std::string text = CutUtf8(TextArg(args, "artifactText"), kMaxArtifactText);
  if (Trimmed(text).empty())
    return json(json{{"skipped", true}, {"reason", "no readable text"}}.dump());
  auto departments = DepartmentNames(env);
  if (!departments) return departments.error();
  const json extraction = ExtractIntakeFields(text, *departments);
  // Confidence is the share of these five fields that were found: three of them give 3 / 5.0 =
  // 0.6. The divisor must change along with the list, and it is a floating-point number because
  // integer division would give 0 for anything short of all five.
  int found = 0;
  for (const char* key :
       {"requesterName", "requesterEmail", "subject", "recordsSought", "dateReceived"}) {
    if (extraction.contains(key)) ++found;
  }
  const json provenance = {
      {"modelId", "tavrimo-intake-rules"}, {"promptVersion", "1"}, {"confidence", found / 5.0}};
  // The artifact is decoded first so that it nests as JSON instead of as a quoted string.
  // ConfirmIntakeDraft later adds its decision beside these two keys.
  const json content = {{"extraction", extraction},
                        {"artifact", JsonFieldValue(args.value("artifactJson", json(nullptr)))}};
  auto created = env.models.Create(env.Model("Suggestion"), env.caller.tenant_id,
                                   {{"kind", kDraftKind},
                                    {"state", "open"},
                                    {"targetKind", "intake-artifact"},
                                    {"contentJson", Dump(content)},
                                    {"provenanceJson", Dump(provenance)}});
  if (!created) return created.error();
  const std::string id = (*created)["id"];
  AuditEntry entry;
  entry.type = "ai.suggestion_created";
  entry.payload = {{"suggestionId", id}, {"kind", kDraftKind}};
  entry.desk = false;
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  // extractionJson is itself JSON text inside the answer's JSON text, so a client parses twice to
  // reach the fields.
  return json(Dump(json{{"id", id}, {"extractionJson", Dump(extraction)}}));
}

/// The intake draft `id` of the caller's agency, in whatever state it is.
Result<json> LoadDraft(OpEnv& env, const std::string& id) {
  auto draft = LoadInTenant(env, "Suggestion", id);
  if (!draft) return draft.error();
  // Suggestion rows carry a kind, and without this test the id of another kind could be confirmed
  // or dismissed as an intake draft. The state is left to the callers, which treat a dismissed
  // draft differently.
  if ((*draft).value("kind", json(nullptr)) != json(kDraftKind)) {
    return Error::InvalidArgument("suggestion " + id + " is not an intake draft");
  }
  return draft;
}

// Creates the request from the fields as staff submitted them, not from the stored extraction,
// then marks the draft accepted and points its target at the new request. The return value is the
// created record, not the draft.
Result<json> ConfirmIntakeDraft(OpEnv& env, const json& args) {
  if (!roles::MayIntake(env.caller)) return NotAuthorizedToAccess("confirmIntakeDraft", "Mutation");
  const std::string draft_id = args["draftId"];
  auto draft = LoadDraft(env, draft_id);
  if (!draft) return draft.error();
  const json state = (*draft).value("state", json(nullptr));
  if (state != json("open")) {
    // The message uses the stored state, as in "was already dismissed"; a state that isn't text
    // reads as "decided".
    return Error::InvalidArgument("intake draft " + draft_id + " was already " +
                                  (state.is_string() ? state.get<std::string>() : "decided"));
  }
  // Anything but a JSON true, including a missing flag, counts as unmodified.
  const bool modified = args.value("modifiedBeforeConfirm", json(false)) == json(true);
  // All remaining arguments go to RecordIntake as intake fields, so the two that concern only the
  // draft are taken out first. A new draft-only argument would need the same.
  json fields = args;
  fields.erase("draftId");
  fields.erase("modifiedBeforeConfirm");
  auto created = RecordIntake(env, fields);
  if (!created) return created.error();
  const std::string request_id = (*created)["id"];
  json content = JsonFieldValue((*draft).value("contentJson", json(nullptr)));
  // Setting a key on a JSON value such as text or a number throws, so unusable content is replaced
  // by an empty object. Otherwise the extraction and artifact stay, and the decision is stored
  // next to them.
  if (!content.is_object()) content = json::object();
  content["decision"] = {{"modifiedBeforeConfirm", modified},
                         {"decidedBy", env.caller.user_id},
                         {"decidedAt", store::NowIso()}};
  // Compare-and-set on the state: two desks confirming the same draft make one request.
  auto updated =
      env.models.UpdateIf(env.Model("Suggestion"), env.caller.tenant_id, draft_id, "state", "open",
                          {{"state", "accepted"},
                           {"requestId", request_id},
                           {"targetKind", "request"},
                           {"targetId", request_id},
                           {"contentJson", Dump(content)}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = "intake.confirmed";
  entry.request_id = request_id;
  entry.payload = {{"draftId", draft_id}, {"modifiedBeforeConfirm", modified}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return created;
}

// Closes a draft without creating a request. Dismissing it again succeeds and returns early, so a
// repeated click adds no second audit entry; a draft in any other state than open is refused.
Result<json> DismissIntakeDraft(OpEnv& env, const json& args) {
  if (!roles::MayIntake(env.caller)) return NotAuthorizedToAccess("dismissIntakeDraft", "Mutation");
  const std::string draft_id = args["draftId"];
  auto draft = LoadDraft(env, draft_id);
  if (!draft) return draft.error();
  const json state = (*draft).value("state", json(nullptr));
  if (state == json("dismissed")) return json(true);
  if (state != json("open"))
    return Error::InvalidArgument("intake draft " + draft_id + " was already confirmed");
  // The state is tested again at the write, so a draft confirmed since it was loaded is not turned
  // into a dismissed one.
  auto updated = env.models.UpdateIf(env.Model("Suggestion"), env.caller.tenant_id, draft_id,
                                     "state", "open", {{"state", "dismissed"}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = "intake.dismissed";
  entry.payload = {{"draftId", draft_id}};
  entry.desk = false;
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

}  // namespace

// The first and third names here, like the second, also appear in the NotAuthorizedToAccess calls
// above; rename both places together so refusals name the right operation.
void RegisterIntakeDraftOps(OpRegistry& registry) {
  registry.Add("extractIntakeDraft", ExtractIntakeDraft);
  registry.Add("confirmIntakeDraft", ConfirmIntakeDraft);
  registry.Add("dismissIntakeDraft", DismissIntakeDraft);
}

}  // namespace tavrimo::ops
