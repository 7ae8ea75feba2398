/*
 * Runs the generated reads and writes for a model against env.models, inside the caller's tenant.
 * RunModelOperation switches on the field's kind: lists become a store request through ListArgs,
 * files that were read pass the sibling filter, and writes go through their checks before the
 * store is touched, then through Audit and, for appeals, the appeal notices. RunRelationList
 * shares the list helpers. The first step that fails ends the operation with its error, so the
 * order of the checks decides which message a caller sees.
 */
#include "ops/model/model_ops.h"

#include <map>
#include <set>

#include "ops/admin/admin_support.h"
#include "ops/appeals/appeal_decided.h"
#include "ops/model/record_rules.h"
#include "ops/routing/sibling_reads.h"
#include "ops/shared/audit.h"
#include "ops/shared/desk_notices.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/permissions.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;
using graphql::RootFieldKind;

/// Fields that link to another record; their targets must exist in the caller's tenant.
const std::map<std::string, std::string>& LinkFields() {
  static const std::map<std::string, std::string> links = {
      {"requestId", "Request"},         {"workOrderId", "WorkOrder"},
      {"deptId", "Department"},         {"requesterId", "Requester"},
      {"appealId", "Appeal"},           {"fileNodeId", "FileNode"},
      {"parentFileId", "FileNode"},     {"pairedRedactedId", "FileNode"},
      {"pairedOriginalId", "FileNode"}, {"reopenedByAppealId", "Appeal"}};
  return links;
}

/// Fields moved only by their own operations: the compare-and-set status moves, and the hold
/// operations (a hold lifted by a plain update would let a held file be deleted; a pairing or
/// hash changed by one would let unchecked bytes stand in for a verified blacked-out copy), and
/// campaign membership (a request belongs to one campaign, whose main request leaves last).
/// Review tags go through setFileNodeFlags, which holds the roles and department scope that
/// may change them.
const std::set<std::string>& GuardedFields(const std::string& model) {
  static const std::map<std::string, std::set<std::string>> guarded = {
      {"Request",
       {"status", "clockVersion", "clockStateJson", "clockEventsJson", "campaignGroupId",
        "campaignRole"}},
      {"WorkOrder", {"status"}},
      {"FileNode",
       {"state", "legalHold", "pairedRedactedId", "pairedOriginalId", "contentHash", "piiReview",
        "legalReview", "containsExempt"}},
      // Administration: calendar changes recompute open deadlines, holds and support access
      // are recorded, and roles and devices follow the server's membership and session rules.
      // The portal slug is the agency's public address: set when the agency is made, unique.
      {"Tenant",
       {"slug", "timezone", "businessHoursOpen", "businessHoursClose", "closureDays",
        "holidayTogglesJson", "statutePackId", "statutePackVersion", "legalHold",
        "viewAsConsentJson", "stateCopyEmail"}},
      {"Membership", {"roles", "deptScope"}},
      {"Device", {"revoked", "revokedAt", "revokedBy", "registeredBy"}},
  };
  // The function returns a reference, so the empty answer has to outlive the call as well; an
  // ordinary local set would dangle.
  static const std::set<std::string> none;
  auto it = guarded.find(model);
  return it == guarded.end() ? none : it->second;
}

// Called for creates and updates, before CheckRecordRules. Tests that need only the input come
// first, and the links, which are looked up in the tenant, come last, so a refused field costs no
// lookup.
Status CheckInput(OpEnv& env, const graphql::ModelInfo& model, const json& input, bool update) {
  // The server names new records: a client-chosen id could only probe which ids exist.
  if (!update && input.contains("id"))
    return Error::InvalidArgument("id is assigned by the server");
  // A null or matching tenantId passes. It does not choose the tenant: RunModelOperation hands the
  // caller's tenant to the store as a separate argument.
  if (auto it = input.find("tenantId");
      it != input.end() && !it->is_null() && *it != json(env.caller.tenant_id)) {
    return Error::Unauthorized("Not Authorized to write records of another tenant");
  }
  // Naming a guarded field is enough to be refused, even with null or the value already stored: a
  // WorkOrder update that contains status fails whatever the status is. Creates are not held to
  // this list.
  if (update) {
    for (const auto& field : GuardedFields(model.name)) {
      if (input.contains(field)) {
        return Error::InvalidArgument(model.name + "." + field +
                                      " is changed only through its own operation");
      }
    }
  }
  for (const auto& [field, target] : LinkFields()) {
    // The table serves every model, so a link name this model does not define is passed over.
    if (model.FindField(field) == nullptr) continue;
    if (auto it = input.find(field); it != input.end()) {
      if (auto s = RequireInTenant(env, target, *it); !s) return s;
    }
  }
  return Status::Ok();
}

/// A file under legal hold, or belonging to a held request, is kept: it may not be deleted.
Status CheckNotHeld(OpEnv& env, const graphql::ModelInfo& model, const json& id) {
  if (model.name != "FileNode" || !id.is_string()) return Status::Ok();
  auto file = env.models.Get(model, env.caller.tenant_id, id.get<std::string>());
  if (!file) return file.error();
  if (!*file) return Status::Ok();  // the delete answers not found
  // The json default makes a missing key read as false, and comparing json values lets a null flag
  // count as not held instead of throwing on a conversion to bool.
  const auto held = [](const json& record) {
    return record.value("legalHold", json(false)) == json(true);
  };
  if (held(**file))
    return Error::InvalidArgument("file " + id.get<std::string>() + " is under legal hold");
  const json request_id = (**file)["requestId"];
  // A file without a request can be held only by its own flag, which was tested above.
  if (!request_id.is_string()) return Status::Ok();
  auto request =
      env.models.Get(env.Model("Request"), env.caller.tenant_id, request_id.get<std::string>());
  // A failed read returns its error, so a file is not deleted while its request's hold is unknown.
  // A request that is not found holds nothing back.
  if (!request) return request.error();
  if (*request && held(**request)) {
    return Error::InvalidArgument("file " + id.get<std::string>() +
                                  " belongs to a request under legal hold");
  }
  return Status::Ok();
}

// Finds the request an audit entry is filed under: a Request is its own, and other records name
// theirs in requestId. Empty text means there is none.
std::string LinkedRequest(const graphql::ModelInfo& model, const json& record) {
  if (model.name == "Request") return record.value("id", "");
  auto it = record.find("requestId");
  return it != record.end() && it->is_string() ? it->get<std::string>() : "";
}

// Records the names of the input's fields, not their values: {"id": "a1", "notes": "x"} gives
// fields ["notes"], and a delete, which passes an empty object, gives []. The id is taken from
// record because a create's input may not carry one.
Status Audit(OpEnv& env, const graphql::ModelInfo& model, const char* verb, const json& record,
             const json& input) {
  json changed = json::array();
  for (const auto& [key, _] : input.items()) {
    if (key != "id") changed.push_back(key);
  }
  AuditEntry entry;
  entry.type = "record." + std::string(verb);
  entry.request_id = LinkedRequest(model, record);
  entry.payload = {{"model", model.name}, {"id", record.value("id", "")}, {"fields", changed}};
  entry.desk = false;
  return WriteAudit(env.models, env.caller, entry, env.desk_events);
}

/// A department kept apart from its siblings reads only its own branches' files.
Status HideSiblingFiles(OpEnv& env, const graphql::ModelInfo& model, store::ListPage& page) {
  if (model.name != "FileNode") return Status::Ok();
  // The items are moved out, so after an error the page must not be used; both callers return the
  // error and drop it.
  auto kept = WithoutSiblingFiles(env, std::move(page.items));
  if (!kept) return kept.error();
  page.items = std::move(*kept);
  return Status::Ok();
}

// Reads the arguments that plain, index and related lists have in common; the callers add the key
// fields afterwards. The result keeps only a pointer to the model, so the model must outlive it.
store::ListRequest ListArgs(const graphql::ModelInfo& model, const json& args) {
  store::ListRequest request;
  request.model = &model;
  request.filter = args.value("filter", json(nullptr));
  // A missing, null or non-integer limit falls back to the default: 25 is taken as given, but the
  // text "25" is not.
  request.limit = args.value("limit", json(nullptr)).is_number_integer()
                      ? args["limit"].get<std::int64_t>()
                      : store::kDefaultListLimit;
  if (args.contains("nextToken") && args["nextToken"].is_string())
    request.next_token = args["nextToken"];
  request.descending = args.value("sortDirection", "ASC") == "DESC";
  return request;
}

}  // namespace

// info.model is dereferenced at once, so it must be set for whatever kind is passed. The tenant
// comes from env.caller and not from args, so an id is looked up only among the caller's own
// records.
Result<json> RunModelOperation(OpEnv& env, const graphql::RootFieldInfo& info,
                               const std::string& field, const json& args) {
  const auto& model = *info.model;
  const std::string& tenant = env.caller.tenant_id;
  switch (info.kind) {
    case RootFieldKind::kGet: {
      auto record = env.models.Get(model, tenant, args["id"]);
      if (!record) return record.error();
      if (*record && model.name == "FileNode") {
        // The filter works on arrays, so the one record is wrapped and unwrapped. A file it drops
        // is answered with null, just like a file that does not exist.
        auto kept = WithoutSiblingFiles(env, json::array({**record}));
        if (!kept) return kept.error();
        return kept->empty() ? json(nullptr) : (*kept)[0];
      }
      return *record ? **record : json(nullptr);
    }
    case RootFieldKind::kList:
    case RootFieldKind::kIndexList: {
      auto request = ListArgs(model, args);
      // An index list also needs the partition key's value in args. Only the index's first sort
      // key is used, and its condition is read from the argument of the same name.
      if (info.index != nullptr) {
        request.key_field = info.index->partition_key;
        request.key_value = args[info.index->partition_key];
        if (!info.index->sort_keys.empty()) {
          request.sort_field = info.index->sort_keys[0];
          request.sort_condition = args.value(request.sort_field, json(nullptr));
        }
      }
      auto page = env.models.List(tenant, request);
      if (!page) return page.error();
      // Filtering happens after the store has cut the page and leaves the token alone, so a page
      // can be short without being the last: with a limit of 10 and 3 hidden files, 7 items come
      // back.
      if (auto s = HideSiblingFiles(env, model, *page); !s) return s.error();
      return std::move(*page).ToConnection();
    }
    case RootFieldKind::kCreate:
    case RootFieldKind::kUpdate:
    case RootFieldKind::kDelete: {
      const json& input = args["input"];
      if (info.kind == RootFieldKind::kDelete) {
        if (auto s = CheckRecordRules(env.caller, model, info.kind, input, field); !s)
          return s.error();
        // This has to run before Delete, since it reads the hold from the stored file.
        if (auto s = CheckNotHeld(env, model, input["id"]); !s) return s.error();
        auto removed = env.models.Delete(model, tenant, input["id"]);
        if (!removed) return removed.error();
        // Delete hands back the removed record, from which the entry takes its id and request.
        if (auto s = Audit(env, model, "deleted", *removed, json::object()); !s) return s.error();
        return removed;
      }
      const bool update = info.kind == RootFieldKind::kUpdate;
      if (auto s = CheckInput(env, model, input, update); !s) return s.error();
      if (auto s = CheckRecordRules(env.caller, model, info.kind, input, field); !s)
        return s.error();
      // This check is given env, while CheckRecordRules gets only the caller and the input.
      if (update && model.name == "Membership") {
        if (auto s = CheckMembershipUpdate(env, input); !s) return s.error();
      }
      json before;  // an appeal as it was, to see whether this update decides it
      if (update && model.name == "Appeal" && input.contains("id") && input["id"].is_string()) {
        // The old appeal must be read before Update replaces it, or NewlyDecided would have no
        // earlier state to compare. When nothing is found, before stays null.
        auto stored = env.models.Get(model, tenant, input["id"].get<std::string>());
        if (!stored) return stored.error();
        if (*stored) before = **stored;
      }
      auto written = update ? env.models.Update(model, tenant, input)
                            : env.models.Create(model, tenant, input);
      if (!written) return written.error();
      if (update && model.name == "Appeal" && NewlyDecided(before, *written)) {
        if (auto s = NoteAppealDecided(env, *written, ""); !s) return s.error();
      }
      // The written record is passed, not the input, so a new record is logged under the id it was
      // given.
      if (auto s = Audit(env, model, update ? "updated" : "created", *written, input); !s)
        return s.error();
      if (!update && model.name == "Appeal") {
        if (auto s = NoteAppealReceived(env, *written); !s) return s.error();
      }
      return written;
    }
    // These kinds are listed instead of using a default, so a compiler that checks enum switches
    // can point out a kind added later.
    case RootFieldKind::kCustom:
    case RootFieldKind::kSubscribe:
      break;
  }
  return Error::Internal(field + " is not a model operation");
}

// Works like an index list whose key is the parent's id: with reference "requestId" and parent id
// "r1", it asks for related records whose requestId is "r1".
Result<json> RunRelationList(OpEnv& env, const graphql::ModelRelation& relation, const json& parent,
                             const json& args) {
  if (env.caller.api_key) return NotAuthorizedToAccess(relation.field, relation.related_model);
  auto request = ListArgs(env.Model(relation.related_model), args);
  request.key_field = relation.reference;
  request.key_value = parent.value("id", json(nullptr));
  // A parent without a text id gets an empty list in the usual connection shape, and the store is
  // not asked with a null key.
  if (!request.key_value.is_string()) return json{{"items", json::array()}, {"nextToken", nullptr}};
  auto page = env.models.List(env.caller.tenant_id, request);
  if (!page) return page.error();
  if (auto s = HideSiblingFiles(env, env.Model(relation.related_model), *page); !s)
    return s.error();
  return std::move(*page).ToConnection();
}

}  // namespace tavrimo::ops
