// Blacked-out copies. A copy is made in two calls of createRedactedArtifact around the upload:
// the first names the copy (a `redaction_pending` node bound to the declared SHA-256, so the
// object store accepts only those bytes); after the PUT the same call reads the stored bytes
// back, checks their SHA-256, verifies that nothing hidden survives (redaction/copy_verifier.h),
// keeps of a PDF only the server's rebuild from its page pictures, and only then pairs the copy:
// the original turns `locked_internal`, the copy `redacted`. A copy that fails is discarded with
// the reason and the original stays as it was.

#include "ops/redaction/redacted_copy_ops.h"

#include <cctype>

#include "core/encoding.h"
#include "core/sha256.h"
#include "objects/object_http.h"
#include "objects/object_key.h"
#include "ops/files/file_read_url.h"
#include "ops/redaction/copy_text_layer.h"
#include "ops/registrations.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "redaction/copy_verifier.h"
#include "redaction/page_picture_pdf.h"
#include "sandbox/child_process.h"
#include "scan/quarantine.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxDispositionBytes = 1024 * 1024;

// The upload, its rebuilt replacement and the later release check share this key, so a rebuild
// overwrites the upload in place. It depends on the copy's requestId and id.
std::string CopyObjectKey(const json& copy) {
  return objects::FileObjectKey(TextArg(copy, "requestId"), TextArg(copy, "id"));
}

/// What createRedactedArtifact was asked for, checked.
struct CopyRequest {
  std::string original_id;
  std::string content_hash;  // lower-case hex
  std::int64_t size = 0;
  std::string name;  // empty → "<original> (redacted)"
  std::string content_type;
  json disposition;  // object or null
  // What is kept when the server rebuilt the copy (empty/0 → the upload itself).
  std::string kept_hash;
  std::int64_t kept_size = 0;
};

// Turns the raw arguments into checked, normalised values before the store or object storage is
// touched. The later steps rely on this: hashes are compared as exact strings, and the content
// type chooses between rebuilding a PDF and checking a PNG.
Result<CopyRequest> ReadCopyRequest(const json& args) {
  CopyRequest out;
  out.original_id = TextArg(args, "originalId");
  if (out.original_id.empty()) return Error::InvalidArgument("originalId must be text");
  std::string hash = TextArg(args, "contentHash");
  // An upper-case digest is accepted but lowered here, because it is later compared as plain text
  // with computed and recorded hashes.
  for (auto& c : hash) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (hash.size() != 64 || hash.find_first_not_of("0123456789abcdef") != std::string::npos)
    return Error::InvalidArgument("contentHash must be a hex SHA-256 digest");
  out.content_hash = hash;
  const json size = args.value("size", json(nullptr));
  // The type test comes first, since reading a number out of a JSON null or text would throw.
  // Zero, negative and fractional sizes are refused.
  if (!size.is_number_integer() || size.get<std::int64_t>() <= 0)
    return Error::InvalidArgument("size must be a positive number of bytes");
  if (size.get<std::int64_t>() > static_cast<std::int64_t>(objects::kDefaultMaxObjectBytes))
    return Error::InvalidArgument("the blacked-out copy is larger than an upload may be");
  out.size = size.get<std::int64_t>();
  out.name = Trimmed(TextArg(args, "name"));
  if (out.name.size() > 1024) return Error::InvalidArgument("name must be at most 1024 bytes");
  std::string type = Trimmed(TextArg(args, "contentType"));
  // Drops parameters after the semicolon: "IMAGE/PNG; x=1" ends up as "image/png". Without a
  // semicolon, find gives npos and substr keeps the whole text. The second trim removes a space
  // left before the semicolon.
  type = type.substr(0, type.find(';'));
  for (auto& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  type = Trimmed(type);
  if (type != redaction::kPdfType && type != redaction::kPngType) {
    return Error::InvalidArgument(
        "a blacked-out copy must be a PDF of page pictures or a PNG picture");
  }
  out.content_type = type;
  const json disposition = args.value("metadataDispositionJson", json(nullptr));
  if (disposition.is_string()) {
    // Measured before parsing, so oversized text is turned away without building a JSON tree from
    // it.
    if (disposition.get<std::string>().size() > kMaxDispositionBytes)
      return Error::InvalidArgument("metadataDispositionJson is too large");
    // With exceptions switched off, malformed text yields a discarded value. That is neither null
    // nor an object, so the check below refuses it.
    out.disposition = json::parse(disposition.get<std::string>(), nullptr, false);
  } else {
    out.disposition = disposition;
  }
  if (!out.disposition.is_null() && !out.disposition.is_object())
    return Error::InvalidArgument("metadataDispositionJson must be a JSON object");
  // An argument that arrived as an object skipped the text limit above, so its serialised size is
  // measured here.
  if (out.disposition.is_object() && out.disposition.dump().size() > kMaxDispositionBytes)
    return Error::InvalidArgument("metadataDispositionJson is too large");
  return out;
}

/// The pending copies of `original_id` (normally at most one).
Result<std::vector<json>> PendingCopiesOf(OpEnv& env, const std::string& original_id) {
  std::vector<json> out;
  store::ListRequest request;
  request.model = &env.Model("FileNode");
  request.key_field = "pairedOriginalId";
  request.key_value = original_id;
  request.limit = 500;
  // Reads at most 100 pages of 500, or 50,000 records, so a listing that keeps returning tokens
  // cannot hold the loop forever.
  for (int pages = 0; pages < 100; ++pages) {
    auto page = env.models.List(env.caller.tenant_id, request);
    if (!page) return page.error();
    for (const auto& item : page->items) {
      // Discarded and finished copies keep the same pairedOriginalId, so the key lookup returns
      // them too and the state has to sort them out.
      if (TextArg(item, "state") == kRedactionPendingState) out.push_back(item);
    }
    if (!page->next_token) break;
    request.next_token = page->next_token;
  }
  return out;
}

/// A pending copy of `original` bound to `hash`, or null.
Result<json> PendingCopyWithHash(OpEnv& env, const std::string& original_id,
                                 const std::string& hash) {
  auto pending = PendingCopiesOf(env, original_id);
  if (!pending) return pending.error();
  for (const auto& copy : *pending) {
    // Makes the second call land on the record named by the first: the same original and digest
    // find the same pending copy. A different digest matches nothing here and leads to a new one.
    if (TextArg(copy, "contentHash") == hash) return copy;
  }
  return json(nullptr);
}

Result<json> CreatePendingCopy(OpEnv& env, const json& original, const CopyRequest& ask) {
  // The original's name is cut to 1000 so that the 11-byte suffix still fits: 1011 bytes, below
  // the 1024 allowed for a name given by the caller.
  const std::string name =
      ask.name.empty() ? CutUtf8(TextArg(original, "name"), 1000) + " (redacted)" : ask.name;
  // Hash and size are the declared ones at this stage; PairCopy writes the final values. The link
  // runs from copy to original only, so the original stays unchanged while the copy is pending.
  json input = {{"requestId", original["requestId"]},
                {"workOrderId", original.value("workOrderId", json(nullptr))},
                {"name", name},
                {"size", ask.size},
                {"contentType", ask.content_type},
                {"contentHash", ask.content_hash},
                {"state", kRedactionPendingState},
                {"pairedOriginalId", original["id"]},
                {"uploadedBy", env.caller.user_id}};
  return env.models.Create(env.Model("FileNode"), env.caller.tenant_id, input);
}

/// The copy's reasons: the original's, then each box's legal reason (the disposition's
/// `redactions[].exemptionId`), once each, so the record shows why every blacked-out part was
/// kept back.
json CopyExemptions(const json& original, const json& disposition) {
  constexpr std::size_t kMaxReasons = 64;
  constexpr std::size_t kMaxReasonLength = 120;
  json reasons = json::array();
  // Skips values that are not text, are empty, exceed 120 bytes or are already listed, and stops
  // adding at 64. An original with "a" and "b" and boxes with "b", "c" and "c" give "a", "b", "c".
  // The linear search is cheap because the list is this short.
  auto add = [&](const json& value) {
    if (!value.is_string() || reasons.size() >= kMaxReasons) return;
    const auto& id = value.get_ref<const std::string&>();
    if (id.empty() || id.size() > kMaxReasonLength) return;
    for (const auto& seen : reasons)
      if (seen == value) return;
    reasons.push_back(value);
  };
  const json& own = original.contains("exemptions") ? original["exemptions"] : json(nullptr);
  if (own.is_array())
    for (const auto& id : own) add(id);
  if (disposition.is_object() && disposition.contains("redactions") &&
      disposition["redactions"].is_array()) {
    for (const auto& box : disposition["redactions"])
      if (box.is_object() && box.contains("exemptionId")) add(box["exemptionId"]);
  }
  // With no usable reason gathered, the original's own array is kept as it was, or null if it had
  // none.
  if (reasons.empty()) return own.is_array() ? own : json(nullptr);
  return reasons;
}

// Completes the pairing after the slow checks. Both records are loaded again because those checks
// ran outside a transaction and the records may have changed meanwhile. The original is locked
// before the copy becomes `redacted`, and both updates are conditional on the state just read.
Result<json> PairCopy(OpEnv& env, const json& seen_original, const json& seen_copy,
                      const CopyRequest& ask) {
  const std::string original_id = seen_original["id"];
  const std::string copy_id = seen_copy["id"];
  auto original = LoadInTenant(env, "FileNode", original_id);
  if (!original) return original.error();
  if (auto s = CheckRedactable(*original); !s) return s.error();
  // CheckRedactable accepts both `needs_redaction` and `redacted`, so it would not notice a move
  // from one to the other; comparing with the state seen at the start does.
  if (TextArg(*original, "state") != TextArg(seen_original, "state"))
    return Error::Conflict("the original changed while the copy was checked; try again");
  auto copy = LoadInTenant(env, "FileNode", copy_id);
  if (!copy) return copy.error();
  // When two calls check the same upload at once, the later one finds the copy already `redacted`
  // or `discarded` and stops here, before the original is touched.
  if (TextArg(*copy, "state") != kRedactionPendingState)
    return Error::Conflict("this blacked-out copy was already handled");
  const auto& model = env.Model("FileNode");
  auto locked =
      env.models.UpdateIf(model, env.caller.tenant_id, original_id, "state", (*original)["state"],
                          {{"state", "locked_internal"}, {"pairedRedactedId", copy_id}});
  if (!locked) return locked.error();
  // The recorded hash and size must describe the bytes now in storage, because
  // VerifyStoredRedactedCopy compares against them. For a rebuilt PDF those are the kept values,
  // for a PNG the declared ones.
  auto paired = env.models.UpdateIf(
      model, env.caller.tenant_id, copy_id, "state", json(kRedactionPendingState),
      {{"state", "redacted"},
       {"decidedBy", env.caller.user_id},
       {"decidedAt", store::NowIso()},
       {"exemptions", CopyExemptions(*original, ask.disposition)},
       {"contentHash", ask.kept_hash.empty() ? ask.content_hash : ask.kept_hash},
       {"size", ask.kept_hash.empty() ? ask.size : ask.kept_size}});
  if (!paired) return paired.error();
  // The audit entry keeps the digest the caller declared. If the server rebuilt the file, the
  // digest of the result is added, so the upload and the kept copy can both be traced.
  json payload = {{"originalId", original_id},
                  {"redactedId", copy_id},
                  {"contentHash", ask.content_hash},
                  {"disposition", ask.disposition}};
  if (!ask.kept_hash.empty()) payload["rebuiltContentHash"] = ask.kept_hash;
  AuditEntry entry{"file.redacted",
                   TextArg(*original, "requestId"),
                   TextArg(*original, "workOrderId"),
                   original_id,
                   "",
                   payload};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return paired;
}

// Discards a copy that failed its checks and records why, leaving the original alone. The update
// applies to a copy still pending. Since a discarded copy no longer counts as pending, a later
// call with the same digest starts a fresh record. The returned true merely signals success.
Result<json> RefuseCopy(OpEnv& env, const json& seen_copy, const std::string& reason) {
  const std::string copy_id = seen_copy["id"];
  auto discarded =
      env.models.UpdateIf(env.Model("FileNode"), env.caller.tenant_id, copy_id, "state",
                          json(kRedactionPendingState), {{"state", "discarded"}});
  if (!discarded) return discarded.error();
  AuditEntry entry{"file.redaction-refused",
                   TextArg(seen_copy, "requestId"),
                   TextArg(seen_copy, "workOrderId"),
                   TextArg(seen_copy, "pairedOriginalId"),
                   "",
                   {{"redactedId", copy_id}, {"reason", reason}}};
  entry.desk = false;
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

// Runs two transactions with the slow work between them. The first yields the pending copy and a
// snapshot of the original; reading, hashing and rebuilding follow; the last either pairs or
// discards. Which of the two calls this is depends on whether the object exists in storage, not on
// an argument.
Result<json> CreateRedactedArtifact(StagedEnv& env, const json& args) {
  auto ask = ReadCopyRequest(args);
  if (!ask) return ask.error();
  if (env.services.stored_objects == nullptr)
    return Error::Internal("object storage is not configured");

  // 1. The original may be blacked out; name the pending copy (or find the one named before).
  json original;
  auto pending = env.transact([&](OpEnv& op) -> Result<json> {
    auto loaded = LoadInTenant(op, "FileNode", ask->original_id);
    if (!loaded) return loaded.error();
    if (auto s = CheckRedactable(*loaded); !s) return s.error();
    // Kept outside the lambda so that PairCopy can later compare the original's state with what
    // was seen here.
    original = *loaded;
    auto found = PendingCopyWithHash(op, ask->original_id, ask->content_hash);
    if (!found) return found.error();
    if (!found->is_null()) return *found;
    return CreatePendingCopy(op, original, *ask);
  });
  if (!pending) return pending.error();
  const json copy = *pending;

  // 2. Nothing uploaded yet: the caller uploads to this copy, then calls again.
  auto bytes = env.services.stored_objects->ReadObject(env.caller.tenant_id, CopyObjectKey(copy));
  // A missing object is the normal outcome of the first call, so the pending record is the answer,
  // not an error. Other read failures are returned below and leave the copy pending for another
  // try.
  if (!bytes && bytes.error().code == ErrorCode::kNotFound) return copy;
  if (!bytes) return bytes.error();

  // 3. Slow checks without the store lock.
  std::string refusal;
  if (Sha256Hex(*bytes) != ask->content_hash) {
    refusal = "the uploaded copy does not match its SHA-256 checksum";
  } else if (static_cast<std::int64_t>(bytes->size()) != ask->size) {
    // The declared size becomes the recorded size of a PNG copy, so a mismatch is refused even
    // though the digest was right.
    refusal = "the uploaded copy does not have the size that was declared";
  } else if (ask->content_type == redaction::kPdfType) {
    // Only the server's own rebuild from the page pictures is kept (redaction/page_picture_pdf.h).
    // Each page also gets the words read on its blacked-out picture, as searchable text.
    redaction::RebuildLimits rebuild;
    rebuild.read_words = PageWordReader();
    auto rebuilt = redaction::RebuildFromPagePictures(*bytes, rebuild);
    if (!rebuilt) {
      refusal = rebuilt.error().message;
    } else {
      // The rebuild takes the upload's place before the copy can be paired. A storage failure here
      // is returned as an error, not as a refusal, so the copy is not discarded for it.
      if (auto s = env.services.stored_objects->ReplaceObject(
              env.caller.tenant_id, CopyObjectKey(copy), *rebuilt, ask->content_type);
          !s)
        return s.error();
      // Setting kept_hash tells PairCopy that a rebuild took place, and kept_size is read only
      // then. The digest is taken over the rebuilt bytes, which differ from what the caller
      // declared.
      ask->kept_hash = Sha256Hex(*rebuilt);
      ask->kept_size = static_cast<std::int64_t>(rebuilt->size());
    }
  } else if (auto verified = redaction::VerifyRedactedCopy(*bytes, ask->content_type); !verified) {
    // Reached for PNG, the one other type ReadCopyRequest lets through. The verifier's message
    // becomes the reason shown to the caller and written to the audit.
    refusal = verified.error().message;
  }
  if (!refusal.empty()) {
    // The refusal is stored before it is reported. If storing it fails, the caller gets that error
    // instead of the refusal text.
    auto refused = env.transact([&](OpEnv& op) { return RefuseCopy(op, copy, refusal); });
    if (!refused) return refused.error();
    return Error::InvalidArgument("The blacked-out copy was refused: " + refusal +
                                  ". The original was not changed.");
  }

  // 4. Pair.
  return env.transact([&](OpEnv& op) { return PairCopy(op, original, copy, *ask); });
}

}  // namespace

// Checks a finished copy again from its stored bytes. It goes from cheap to costly: fields of the
// record, then the digest of the bytes, then the content in a child process. Ok means that each
// step passed; InvalidArgument messages are worded to follow a mention of the copy.
Status VerifyStoredRedactedCopy(OpEnv& env, StoredObjectReader* stored, const json& redacted_copy) {
  if (TextArg(redacted_copy, "pairedOriginalId").empty())
    return Error::InvalidArgument("it does not name the original it was made from");
  const std::string recorded_hash = TextArg(redacted_copy, "contentHash");
  if (recorded_hash.empty()) return Error::InvalidArgument("it has no stored content");
  if (stored == nullptr)
    return Error::InvalidArgument("its stored bytes cannot be read to check them");
  auto bytes = stored->ReadObject(env.caller.tenant_id, CopyObjectKey(redacted_copy));
  if (!bytes && bytes.error().code == ErrorCode::kNotFound)
    return Error::InvalidArgument("its stored bytes are missing");
  if (!bytes) return bytes.error();
  // A digest recorded in upper case is still accepted, since the computed one is compared as
  // lower-case text.
  std::string lower_hash = recorded_hash;
  for (auto& c : lower_hash) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (Sha256Hex(*bytes) != lower_hash)
    return Error::InvalidArgument("its stored bytes no longer match the SHA-256 recorded for it");
  std::string type = TextArg(redacted_copy, "contentType");
  // A record without a type is treated as a PDF, so it has to pass the picture-form check as well.
  if (type.empty()) type = std::string(redaction::kPdfType);
  // Poppler reads the stored bytes in a child process, as it reads every untrusted document.
  // Reading every page's words again takes time on a long copy (and more on a busy machine).
  sandbox::ChildLimits limits;
  // Ten minutes of elapsed time but five of processor time, which leaves room for waiting on a
  // busy machine. The memory limit, 2 shifted left by 30, is 2 GiB.
  limits.wall_time = std::chrono::seconds(600);
  limits.cpu_time = std::chrono::seconds(300);
  limits.memory_bytes = 2ull << 30;
  auto checked = sandbox::RunInChild(
      [&]() -> sandbox::ChildAnswer {
        // A PDF copy leaves only as the server rebuilt it from its page pictures.
        if (type == redaction::kPdfType) {
          // Has to come first: HasTextLayer is a plain search for a marker in the bytes and is
          // meant for PDFs already in the server's form.
          if (auto s = redaction::CheckPicturePdfForm(*bytes); !s) return s.error();
          // Its text layer may hold only words seen on the kept pictures. The exact form above
          // already rules out every other object, so the picture-only check applies to copies
          // without one.
          if (HasTextLayer(*bytes)) {
            if (auto s = ProveTextLayer(*bytes); !s) return s.error();
            // An empty answer stands for success; a failed check travels back as an error.
            return std::string();
          }
        }
        if (auto s = redaction::VerifyRedactedCopy(*bytes, type); !s) return s.error();
        return std::string();
      },
      limits, "checking the blacked-out copy");
  // Two layers are unwrapped. The outer result tells whether the child process ran to an answer,
  // the inner one what the check decided. Testing just the outer one would let a refused copy
  // pass.
  if (!checked) return checked.error();
  if (!*checked) return checked->error();
  return Status::Ok();
}

namespace {

Result<json> GetRedactionSourceUrl(OpEnv& env, const json& args) {
  const std::string id = TextArg(args, "fileNodeId");
  auto node = LoadInTenant(env, "FileNode", id);
  if (!node) return node.error();
  // The same test that guards making a copy, so a file that cannot be blacked out gets no link
  // here.
  if (auto s = CheckRedactable(*node); !s) return s.error();
  constexpr auto kLifetime = std::chrono::minutes(5);
  auto url = IssueFileReadUrl(env, id, ReadUrlUse::kPreview, kLifetime);
  if (!url) return url.error();
  std::string type = TextArg(*node, "contentType");
  if (type.empty()) type = std::string(redaction::kPdfType);
  AuditEntry entry{"file.redaction-source-opened",
                   TextArg(*node, "requestId"),
                   TextArg(*node, "workOrderId"),
                   id,
                   "",
                   {{"name", TextArg(*node, "name")}}};
  entry.desk = false;
  // Written before the link is handed out: if the audit entry cannot be stored, the caller
  // receives the error and no URL.
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  const json answer = {{"url", *url},
                       {"contentType", type},
                       {"watermarked", false},
                       {"expiresIn", std::chrono::seconds(kLifetime).count()}};
  // The answer is JSON text inside a JSON string, so the caller has to parse it once more. Its
  // expiresIn is 300, the five minutes in seconds.
  return json(answer.dump());
}

/// Clears what an interrupted save left: pending copies of the original are discarded, and an
/// original locked to a copy that never got its bytes (or was discarded) is unlocked. A lock to
/// a finished copy is never undone here. `fileNodeId` may name the original or a pending copy.
Result<json> RecoverOrphanedRedactionLock(OpEnv& env, const json& args) {
  auto node = LoadInTenant(env, "FileNode", TextArg(args, "fileNodeId"));
  if (!node) return node.error();
  json original = *node;
  // Given a pending copy, the work moves to its original, so both ways of calling clear the same
  // set of records.
  if (TextArg(*node, "state") == kRedactionPendingState) {
    auto up = LoadInTenant(env, "FileNode", TextArg(*node, "pairedOriginalId"));
    if (!up) return up.error();
    original = *up;
  }
  const std::string original_id = original["id"];
  const auto& model = env.Model("FileNode");
  bool changed = false;
  auto pending = PendingCopiesOf(env, original_id);
  if (!pending) return pending.error();
  for (const auto& copy : *pending) {
    auto discarded =
        env.models.UpdateIf(model, env.caller.tenant_id, copy["id"].get<std::string>(), "state",
                            json(kRedactionPendingState), {{"state", "discarded"}});
    if (!discarded) return discarded.error();
    changed = true;
  }
  const std::string paired = TextArg(original, "pairedRedactedId");
  if (TextArg(original, "state") == "locked_internal" && !paired.empty()) {
    auto copy = env.models.Get(model, env.caller.tenant_id, paired);
    if (!copy) return copy.error();
    // Finished means `redacted` with a recorded hash and a positive whole-number size. A paired
    // record that no longer exists also counts as unfinished, and the first test keeps the later
    // ones from reading it.
    const bool finished = copy->has_value() && TextArg(**copy, "state") == "redacted" &&
                          !TextArg(**copy, "contentHash").empty() &&
                          (**copy)["size"].is_number_integer() &&
                          (**copy)["size"].get<std::int64_t>() > 0;
    if (finished) {
      return Error::InvalidArgument(
          "the original is paired with a finished blacked-out copy; there is no orphaned lock");
    }
    // State and link are reset together, because CheckRedactable refuses a file that still has
    // either the lock or a pairedRedactedId. The condition on `locked_internal` keeps a changed
    // original from being overwritten.
    auto unlocked = env.models.UpdateIf(
        model, env.caller.tenant_id, original_id, "state", json("locked_internal"),
        {{"state", "needs_redaction"}, {"pairedRedactedId", nullptr}});
    if (!unlocked) return unlocked.error();
    changed = true;
  }
  // With nothing to clear, no audit entry is written and the answer is false, so repeating the
  // call does no harm.
  if (changed) {
    AuditEntry entry{"file.redaction-lock-recovered",
                     TextArg(original, "requestId"),
                     TextArg(original, "workOrderId"),
                     original_id,
                     "",
                     json::object()};
    entry.desk = false;
    if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  }
  return json(changed);
}

}  // namespace

// Decides whether a file may be blacked out now. It is asked when a copy is named, again just
// before pairing, and before a source link is issued. The order picks the message: a locked
// original under legal hold is reported as held, not as already redacted.
Status CheckRedactable(const json& node) {
  const std::string state = TextArg(node, "state");
  if (state == "discarded") return Error::InvalidArgument("no content to redact");
  if (node.value("legalHold", json(false)) == json(true))
    return Error::InvalidArgument("under legal hold — destructive changes are frozen");
  // Either sign is enough: a link to a copy or the locked state marks the original of an existing
  // pair.
  if (!TextArg(node, "pairedRedactedId").empty() || state == "locked_internal") {
    return Error::InvalidArgument(
        "already redacted — this is the locked original; re-redact the artifact");
  }
  if (state == "withheld")
    return Error::InvalidArgument("file is withheld — not in the redaction workflow");
  // `redacted` is allowed so that a finished copy can be blacked out further. It then acts as the
  // original of a new pair and becomes `locked_internal` itself.
  if (state != "needs_redaction" && state != "redacted") {
    return Error::InvalidArgument(
        "only a file decided for blacking out can be blacked out (it is " +
        (state.empty() ? std::string("undecided") : state) + ")");
  }
  if (auto readable = scan::RequireReadable(node); !readable) return readable.error();
  return Status::Ok();
}

void RegisterRedactedCopyOps(OpRegistry& registry) {
  // Registered as staged because it opens its own transactions around the slow checks; the two
  // operations below work within the single OpEnv they are given.
  registry.AddStaged("createRedactedArtifact", CreateRedactedArtifact);
  registry.Add("getRedactionSourceUrl", GetRedactionSourceUrl);
  registry.Add("recoverOrphanedRedactionLock", RecoverOrphanedRedactionLock);
}

}  // namespace tavrimo::ops
