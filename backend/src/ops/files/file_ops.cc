// Files gathered for a request: creating the node, issuing its upload URL, and moving its
// review state (compare-and-set on the state the caller saw).

#include "objects/object_key.h"
#include "ops/registrations.h"
#include "ops/requests/status_machine.h"
#include "ops/review/file_decisions.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/op_registry.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// A SHA-256 digest is 256 bits, four per hex digit, hence 64 characters. Both letter cases pass
// here; CreateFileNodeRecord lowers them before storing.
bool IsHexDigest(const std::string& s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

}  // namespace

// Validates the arguments, writes the FileNode and records the audit entry. It sits outside the
// unnamed namespace so that other operations can link to it, while CreateFileNode only adapts it
// to the registry. All argument checks come before the Create, so a refused call leaves no node
// behind.
Result<json> CreateFileNodeRecord(OpEnv& env, const json& args) {
  // The null default sends a missing requestId down the same path as one of the wrong type, to a
  // plain error instead of a JSON exception.
  const json request_arg = args.value("requestId", json(nullptr));
  if (!request_arg.is_string()) return Error::InvalidArgument("requestId must be text");
  const std::string request_id = request_arg;
  if (auto r = LoadInTenant(env, "Request", request_id); !r) return r.error();
  const json work_order_id = args.value("workOrderId", json(nullptr));
  if (!work_order_id.is_null() && !work_order_id.is_string())
    return Error::InvalidArgument("workOrderId must be text");
  // The work order is optional, but when given it must exist in the tenant and belong to this very
  // request. Without the second test, a file could be filed under one request and point at another
  // request's work order.
  if (work_order_id.is_string()) {
    auto order = LoadInTenant(env, "WorkOrder", work_order_id.get<std::string>());
    if (!order) return order.error();
    if ((*order)["requestId"] != json(request_id)) {
      return Error::InvalidArgument("work order " + work_order_id.get<std::string>() +
                                    " belongs to another request");
    }
  }
  const json name_arg = args.value("name", json(nullptr));
  const std::string name = name_arg.is_string() ? name_arg.get<std::string>() : std::string();
  if (name.empty() || name.size() > 1024)
    return Error::InvalidArgument("file name must be 1 to 1024 characters");
  const json size = args.value("size", json(nullptr));
  // The sign is tested only for signed integers: an unsigned value can't be negative, and a very
  // large one could turn negative when read as int64. So 0 and 2048 pass, while -1, 1.5 and "12"
  // are refused.
  if (!size.is_number_integer() || (!size.is_number_unsigned() && size.get<std::int64_t>() < 0)) {
    return Error::InvalidArgument("size must be a whole number of bytes, not negative");
  }
  // A new node starts in the review state that TransitionFileNode also assumes for a node with no
  // stored state. The uploader is taken from the caller, not from the arguments.
  json input = {{"requestId", request_id},
                {"workOrderId", work_order_id},
                {"name", name},
                {"size", size},
                {"state", "internal_pending_review"},
                {"uploadedBy", env.caller.user_id}};
  // Both fields are optional. A missing or null value is left out of the input, while any other
  // non-text value is refused.
  for (const char* text : {"contentType", "channel"}) {
    const json value = args.value(text, json(nullptr));
    if (!value.is_null() && !value.is_string())
      return Error::InvalidArgument(std::string(text) + " must be text");
    if (value.is_string()) input[text] = value;
  }
  if (args.contains("contentHash") && !args["contentHash"].is_null()) {
    const json& hash = args["contentHash"];
    if (!hash.is_string() || !IsHexDigest(hash.get<std::string>())) {
      return Error::InvalidArgument("contentHash must be a hex SHA-256 digest");
    }
    // Stored in lower case so that the same digest sent as "AB…" or "ab…" compares equal as text.
    std::string lower = hash;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    input["contentHash"] = lower;
  }
  auto created = env.models.Create(env.Model("FileNode"), env.caller.tenant_id, input);
  if (!created) return created.error();
  // The entry is filled by position: event type, request, work order, file, an empty field, then
  // the payload. The order must follow the struct's declaration, as swapped ids would still
  // compile.
  AuditEntry entry{"file.uploaded",
                   request_id,
                   work_order_id.is_string() ? work_order_id.get<std::string>() : "",
                   (*created)["id"],
                   "",
                   {{"name", name}}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return created;
}

namespace {

Result<json> CreateFileNode(OpEnv& env, const json& args) {
  return CreateFileNodeRecord(env, args);
}

// Issues the address that a node's bytes are uploaded to, so the node must have been created
// first. The size, content type and hash recorded at creation are handed to the signer; the caller
// can't supply others here.
Result<json> GetFileUploadUrl(OpEnv& env, const json& args) {
  const std::string id = args["fileNodeId"];
  auto node = LoadInTenant(env, "FileNode", id);
  if (!node) return node.error();
  if ((*node)["state"] == "discarded")
    return Error::InvalidArgument("file " + id + " was discarded");
  // The key is built from the request id and the node id, not the file name, so two files with the
  // same name in one request get different keys.
  const std::string key = objects::FileObjectKey((*node)["requestId"].get<std::string>(), id);
  // A node created without a digest yields null here, which becomes nullopt below.
  const json hash = (*node)["contentHash"];
  auto grant = env.uploads.PresignPut(
      env.caller.tenant_id, key,
      (*node).value("contentType", json("")).is_string() ? (*node)["contentType"].get<std::string>()
                                                         : std::string(),
      (*node)["size"].is_number() ? (*node)["size"].get<std::int64_t>() : 0,
      hash.is_string() ? std::optional<std::string>(hash.get<std::string>()) : std::nullopt);
  if (!grant) return grant.error();
  json answer = {{"url", grant->url}};
  if (grant->checksum_sha256) answer["checksumSha256"] = *grant->checksum_sha256;
  // The answer is JSON text wrapped in a JSON string, not an object, so the client has to parse
  // it.
  return json(answer.dump());
}

// Maps the target state to the audit event type. States without an event of their own share the
// last one: sending a file back to internal_pending_review gives file.disposition-changed.
std::string EventTypeForState(const std::string& to) {
  if (to == "discarded") return "file.discarded";
  if (to == "cleared") return "file.cleared";
  if (to == "withheld") return "file.withheld";
  if (to == "needs_redaction") return "file.routed-for-redaction";
  return "file.disposition-changed";
}

// Moves a file to another review state in a fixed order: target known, node in tenant, caller
// allowed, state as expected, move possible, decision valid, then the conditional write and the
// audit entry. Nothing is written until all the checks have passed.
Result<json> TransitionFileNode(OpEnv& env, const json& args) {
  const std::string id = args["fileId"];
  // Both states go through StoredSpelling, as does the stored one below, so the comparisons don't
  // depend on which spelling the client or the row uses.
  const std::string expected = StoredSpelling(args["expectedState"].get<std::string>());
  const std::string to = StoredSpelling(args["to"].get<std::string>());
  if (!IsKnownFileState(to)) return Error::InvalidArgument("unknown file state: " + to);
  auto node = LoadInTenant(env, "FileNode", id);
  if (!node) return node.error();
  // Comes before the state comparison, because the conflict message tells the caller the file's
  // current state.
  if (auto s = CheckMayMoveFile(env, *node, to); !s) return s.error();
  // The raw value is kept beside the normalised one. UpdateIf compares against what the row really
  // holds, so passing `current` would fail for a row with another spelling or with no state at
  // all.
  const json stored = (*node)["state"];
  const std::string current =
      stored.is_string() ? StoredSpelling(stored.get<std::string>()) : "internal_pending_review";
  if (current != expected) {
    return Error::Conflict("version conflict: file state is " + current + ", expected " + expected);
  }
  // Reached only when the caller's view is up to date. With a cleared file, expected "cleared" and
  // to "cleared" ends here, while expected "withheld" and to "cleared" has already ended as a
  // conflict.
  if (current == to) return Error::InvalidArgument("no-op transition (from === to)");
  if (current == "discarded") return Error::InvalidArgument("a discarded file cannot change state");
  // A copy awaiting its check and a locked original move only with their pairing.
  if (current == "redaction_pending" || current == "locked_internal")
    return Error::InvalidArgument("a file in the blacking-out pairing cannot be moved here");
  if (auto s = CheckFileDecision(env, *node, current, to, args); !s) return s.error();
  json changes = {{"state", to}};
  // Discarding is not recorded as a review decision: decidedBy, decidedAt and exemptions keep
  // their earlier values, and the audit entry names the discarded state. Any other move replaces
  // all three, with exemptions set to null when none are given.
  if (to != "discarded") {
    changes["decidedBy"] = env.caller.user_id;
    changes["decidedAt"] = store::NowIso();
    // Reasons belong to a decision: a file sent back for review carries none.
    changes["exemptions"] = args.contains("exemptions") && to != "internal_pending_review"
                                ? args["exemptions"]
                                : json(nullptr);
  }
  // The condition covers the time between loading the node and this write: if someone else moves
  // the file meanwhile, the stored state no longer matches and their decision is not overwritten.
  auto updated = env.models.UpdateIf(env.Model("FileNode"), env.caller.tenant_id, id, "state",
                                     stored, changes);
  if (!updated) return updated.error();
  json payload = {{"from", current}, {"to", to}};
  // Copied into the audit payload as the caller sent them, and only when present. The exemptions
  // appear here even for a move that doesn't store them on the node.
  for (const char* extra : {"exemptions", "adoptedFrom", "otherReason"}) {
    if (args.contains(extra)) payload[extra] = args[extra];
  }
  AuditEntry entry{
      EventTypeForState(to),
      (*node)["requestId"],
      (*node)["workOrderId"].is_string() ? (*node)["workOrderId"].get<std::string>() : "",
      id,
      "",
      payload};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

}  // namespace

void RegisterFileOps(OpRegistry& registry) {
  registry.Add("createFileNode", CreateFileNode);
  registry.Add("getFileUploadUrl", GetFileUploadUrl);
  registry.Add("transitionFileNode", TransitionFileNode);
}

}  // namespace tavrimo::ops
