// Release packages: a package freezes the files it releases (ids, names and content hashes at
// assembly), so a file changed or sent back to review later is never delivered in its place.
// Only releasable files enter: cleared or redacted, never an original a redacted copy stands
// in for, never a quarantined file.

#include <optional>
#include <set>

#include "core/json_text.h"
#include "mail/address.h"
#include "ops/files/file_read_url.h"
#include "ops/release/release_ops.h"
#include "ops/requests/request_life.h"
#include "ops/requests/requester_letters.h"
#include "ops/requests/requester_mail.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "scan/quarantine.h"
#include "scan/unscanned.h"
#include "store/ids.h"
#include "store/release_store.h"

namespace tavrimo::ops {

namespace release = store::release;

using json = nlohmann::json;

namespace {

// The refusal in AssembleReleasePackage spells out 500, so both must change together.
constexpr std::size_t kMaxFilesPerPackage = 500;
constexpr std::size_t kMaxDeliveredTo = 320;
// 720 hours, which is 30 days, counted from the moment the package is marked sent and not from
// assembly.
constexpr auto kPackageLifetime = std::chrono::hours(24 * 30);

// A missing, null or non-boolean field reads as false. json::value would throw on a null field
// instead.
bool Flag(const json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_boolean() && it->get<bool>();
}

// Shared by assembly and marking sent. An absent or blank value comes back as empty text, which
// callers treat as not given. The limit counts bytes, so an accented letter in UTF-8 uses two or
// more.
Result<std::string> ReadDeliveredTo(const json& args) {
  const std::string text = Trimmed(TextArg(args, "deliveredTo"));
  if (text.size() > kMaxDeliveredTo) return Error::InvalidArgument("deliveredTo is too long");
  if (!IsValidUtf8(text)) return Error::InvalidArgument("deliveredTo is not valid UTF-8");
  if (auto s = mail::CheckHeaderText("deliveredTo", text); !s) return s.error();
  return text;
}

// A downloaded package has also been sent, so both states count; assembled and revoked do not.
bool Delivered(const std::string& status) { return status == "sent" || status == "downloaded"; }

/// Checks the appeal a corrected release answers and the package it corrects.
Status CheckCorrection(OpEnv& env, const std::string& request_id, const std::string& appeal_id,
                       const std::string& corrected_of) {
  // Without an appeal this is an ordinary release and there is nothing to check, but naming a
  // corrected package alone is refused because nothing would justify the correction.
  if (appeal_id.empty()) {
    if (!corrected_of.empty())
      return Error::InvalidArgument("correctedReleaseOf needs correctingAppealId");
    return Status::Ok();
  }
  auto appeal = LoadInTenant(env, "Appeal", appeal_id);
  if (!appeal) return appeal.error();
  if (TextArg(*appeal, "requestId") != request_id)
    return Error::InvalidArgument("the appeal belongs to another request");
  const std::string kind = TextArg(*appeal, "determinationKind");
  // Both parts must hold: the appeal is finished, and its outcome is reversed or partial. A
  // determined appeal of another kind is refused.
  if (TextArg(*appeal, "status") != "determined" || (kind != "reversed" && kind != "partial"))
    return Error::InvalidArgument(
        "only an appeal decided for the requester calls for a "
        "corrected release");
  // The earlier package is optional, so a correction may name only its appeal.
  if (corrected_of.empty()) return Status::Ok();
  auto earlier = LoadInTenant(env, "ReleasePackage", corrected_of);
  if (!earlier) return earlier.error();
  if (TextArg(*earlier, "requestId") != request_id)
    return Error::InvalidArgument("correctedReleaseOf belongs to another request");
  return Status::Ok();
}

// Checks everything before writing anything: first each file, then the fee line and the appeal.
// Only then does it create the package, its frozen files, its ties and the audit entry. The first
// file that fails refuses the whole package, so the caller never gets one with files silently left
// out.
Result<json> AssembleReleasePackage(OpEnv& env, const json& args, StoredObjectReader* stored,
                                    const RedactedCopyCheck& check_redacted_copy) {
  const std::string request_id = TextArg(args, "requestId");
  auto request = LoadInTenant(env, "Request", request_id);
  if (!request) return request.error();
  const json ids = args.value("fileIds", json::array());
  if (!ids.is_array() || ids.empty())
    return Error::InvalidArgument("Select at least one file to release.");
  // Counts the ids as sent, before duplicates are dropped, so 501 ids are refused even if two are
  // the same.
  if (ids.size() > kMaxFilesPerPackage)
    return Error::InvalidArgument("a package holds at most 500 files");
  auto delivered_to = ReadDeliveredTo(args);
  if (!delivered_to) return delivered_to.error();

  // A file never scanned for viruses leaves only when the caller says so in as many words.
  const json confirm_unscanned = args.value("releaseUnscanned", json(nullptr));
  // Text such as "true" is refused outright, neither accepted as a confirmation nor quietly read
  // as a no.
  if (!confirm_unscanned.is_null() && !confirm_unscanned.is_boolean())
    return Error::InvalidArgument("releaseUnscanned must be true or false");
  const bool unscanned_confirmed = confirm_unscanned == json(true);
  json unscanned = json::array();
  std::vector<release::FrozenFile> frozen;
  std::set<std::string> seen;
  for (const auto& id : ids) {
    if (!id.is_string()) return Error::InvalidArgument("fileIds must be ids");
    const std::string file_id = id.get<std::string>();
    // A repeated id is skipped: [a, b, a] freezes two files and gives a fileCount of 2.
    if (!seen.insert(file_id).second) continue;
    auto file = LoadInTenant(env, "FileNode", file_id);
    if (!file) return file.error();
    const std::string name = TextArg(*file, "name");
    // Keeps one request's records from going out in the answer to another.
    if (TextArg(*file, "requestId") != request_id)
      return Error::InvalidArgument("file " + name + " belongs to another request");
    if (!IsReleasableState(*file))
      return Error::InvalidArgument("file " + name + " is not releasable");
    if (auto readable = scan::RequireReadable(*file); !readable)
      return Error::InvalidArgument("file " + name +
                                    " is quarantined: " + readable.error().message);
    const bool external = TextArg(*file, "channel") == "external";
    const std::string hash = TextArg(*file, "contentHash");
    // An external file may lack a hash because its bytes are kept elsewhere. It is then frozen
    // with an empty hash, and FrozenFilesNow sees it as unchanged while that stays empty.
    if (hash.empty() && !external)
      return Error::InvalidArgument("file " + name + " has no stored content");
    // Only redacted copies go through the deeper check. `stored` can be null here, so the check
    // has to cope with having no object store.
    if (TextArg(*file, "state") == "redacted") {
      if (auto s = check_redacted_copy(env, stored, *file); !s)
        return Error::InvalidArgument("redacted copy " + name +
                                      " cannot be released: " + s.error().message);
    }
    // One confirmation covers all unscanned files in the package; each is listed so that the audit
    // entry shows exactly which ones left unscanned.
    if (scan::IsUnscanned(*file)) {
      if (!unscanned_confirmed)
        return Error::InvalidArgument(
            "file " + name +
            " was not scanned for viruses (the server has no virus signatures); confirm that "
            "unscanned files may be released to go on");
      unscanned.push_back({{"fileId", file_id}, {"name", name}});
    }
    // From here on the package is bound to this hash. Later changes to the file do not update it.
    frozen.push_back({file_id, name, hash});
  }

  const std::string fee_id = TextArg(args, "feeId");
  // The fee line is optional, but one that is named must belong to the same request.
  if (!fee_id.empty()) {
    auto fee = LoadInTenant(env, "Fee", fee_id);
    if (!fee) return fee.error();
    if (TextArg(*fee, "requestId") != request_id)
      return Error::InvalidArgument("the fee line belongs to another request");
  }
  const std::string appeal_id = TextArg(args, "correctingAppealId");
  const std::string corrected_of = TextArg(args, "correctedReleaseOf");
  if (auto s = CheckCorrection(env, request_id, appeal_id, corrected_of); !s) return s.error();

  // No expiry is set yet: it starts when the package is marked sent. Until then the assembled
  // status keeps the package off the public pages.
  json record = {{"requestId", request_id},
                 {"status", "assembled"},
                 {"fileCount", static_cast<std::int64_t>(frozen.size())},
                 {"downloadCount", 0},
                 {"publishedToLibrary", false}};
  if (!delivered_to->empty()) record["deliveredTo"] = *delivered_to;
  auto created = env.models.Create(env.Model("ReleasePackage"), env.caller.tenant_id, record);
  if (!created) return created.error();
  const std::string release_id = TextArg(*created, "id");
  auto& db = env.models.db();
  // The frozen files are stored under the new package's id, so the package has to be created
  // first.
  if (auto s = release::SaveFrozenFiles(db, env.caller.tenant_id, release_id, frozen); !s)
    return s.error();
  if (auto s = release::SaveTies(db, env.caller.tenant_id, release_id,
                                 {fee_id, appeal_id, corrected_of});
      !s) {
    return s.error();
  }
  AuditEntry entry;
  entry.type = "release.assembled";
  entry.request_id = request_id;
  entry.appeal_id = appeal_id;
  json files = json::array();
  // The audit entry holds its own copy of ids, names and hashes, so it shows what was frozen
  // without reading the package.
  for (const auto& f : frozen)
    files.push_back({{"fileId", f.file_id}, {"name", f.name}, {"contentHash", f.content_hash}});
  entry.payload = {{"releaseId", release_id}, {"files", files}};
  if (!fee_id.empty()) entry.payload["feeId"] = fee_id;
  if (!corrected_of.empty()) entry.payload["correctedReleaseOf"] = corrected_of;
  // Recorded only when an unscanned file really is in the package; a confirmation that was not
  // needed leaves no mark.
  if (!unscanned.empty()) {
    entry.payload["unscannedFiles"] = unscanned;
    entry.payload["unscannedReleaseConfirmed"] = true;
  }
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  // Returns the created record as JSON text inside a JSON string, the form the other structured
  // answers here use.
  return json(created->dump());
}

/// The package of the caller's agency, refused when revoked.
Result<json> LoadLivePackage(OpEnv& env, const std::string& release_id) {
  auto package = LoadInTenant(env, "ReleasePackage", release_id);
  if (!package) return package.error();
  // Either sign of revocation is enough. Expiry is not tested, so an expired package still loads
  // and can be marked sent again with a new expiry.
  if (TextArg(*package, "status") == "revoked" || !TextArg(*package, "revokedAt").empty())
    return Error::InvalidArgument("the release package was revoked");
  return package;
}

/// Marks a package delivered. The request's answer is recorded with it (a grant on the clock,
/// the request closed) and, when the package went to an e-mail address, the requester's e-mail
/// pointing to the status page is queued, all in one transaction; the e-mail is delivered once
/// that commits. Sending again re-marks the package but never mails the same package twice,
/// except an e-mail that could not be delivered, which goes out then.
Result<json> MarkReleaseSent(StagedEnv& env, const json& args) {
  const std::string release_id = TextArg(args, "releaseId");
  auto delivered_to = ReadDeliveredTo(args);
  if (!delivered_to) return delivered_to.error();
  std::optional<RequesterMailKey> mail_key;
  auto marked = env.transact([&](OpEnv& store) -> Result<json> {
    auto package = LoadLivePackage(store, release_id);
    if (!package) return package.error();
    std::string address = *delivered_to;
    // An address given now wins over the one stored at assembly, which is only the fallback.
    if (address.empty()) address = TextArg(*package, "deliveredTo");
    const std::string request_id = TextArg(*package, "requestId");
    auto request = LoadInTenant(store, "Request", request_id);
    if (!request) return request.error();
    json changes = {{"id", release_id}};
    // A package already downloaded keeps that status when it is sent again.
    if (!Delivered(TextArg(*package, "status"))) changes["status"] = "sent";
    // One reading of the clock serves both fields, so they lie exactly 30 days apart: sent on 1
    // March, expires on 31 March at the same time. Sending again starts a new 30 days.
    const auto now = std::chrono::system_clock::now();
    changes["sentAt"] = store::IsoTimestamp(now);
    changes["expiresAt"] = store::IsoTimestamp(now + kPackageLifetime);
    if (!address.empty()) changes["deliveredTo"] = address;
    auto updated =
        store.models.Update(store.Model("ReleasePackage"), store.caller.tenant_id, changes);
    if (!updated) return updated.error();
    // The requester hears about it when the address is an e-mail address; a postal address or
    // a hand delivery is recorded as given.
    std::string mail_state = "not-mailed";
    if (mail::IsPlainAddress(address)) {
      auto context = LoadMailContext(store, *request, env.services.link_base_url);
      if (!context) return context.error();
      // The kind and the package id identify the mail, which is how a repeat is recognised. A
      // false result means this package was mailed before; it is not an error.
      auto queued = QueueForRequester(store, *request, "release-ready", release_id,
                                      ReleaseReadyMail(*context, address));
      if (!queued) return queued.error();
      // Set even when nothing new was queued, so an earlier mail that failed is still reported
      // after the commit.
      mail_key = RequesterMailKey{store.caller.tenant_id, request_id, "release-ready", release_id};
      mail_state = *queued ? "queued" : "mailed-before";
    }
    AuditEntry entry;
    entry.type = "release.sent";
    entry.request_id = request_id;
    entry.payload = {{"releaseId", release_id}, {"mail", mail_state}};
    if (!address.empty()) entry.payload["deliveredTo"] = address;
    if (auto s = WriteAudit(store.models, store.caller, entry, store.desk_events); !s)
      return s.error();
    // Moves the request itself along in the same transaction, so an error here is returned as a
    // failure of the whole step.
    if (auto s = ApplyLifeAction(store, request_id, LifeAction::kReleaseSent); !s) return s.error();
    return json(true);
  });
  if (!marked) return marked.error();
  // No key means the address was not an e-mail address, so there is no delivery to look up.
  if (!mail_key) return json(true);
  // The e-mail left when the step committed; say so when it could not be delivered.
  auto state = env.transact([&](OpEnv& store) -> Result<json> {
    auto found = FindRequesterMail(store.models.db(), *mail_key);
    if (!found) return found.error();
    // Only a mail marked failed is reported. One that is still waiting, or has no record, counts
    // as success.
    if (!*found || (*found)->state != "failed") return json(true);
    // This error comes after the first transaction committed: the package stays marked sent, and
    // only the mail has to be tried again.
    return Error::Internal(
        "the records were marked sent, but the e-mail to the requester could not be sent: " +
        (IsValidUtf8((*found)->detail) ? (*found)->detail : std::string("mail failed")) +
        " (sending again tries the e-mail again)");
  });
  if (!state) return state.error();
  return json(true);
}

// The staff counterpart of the requester's review page. Each frozen file ends up in exactly one of
// two lists, with an address or with the reason it is held back, where the public pages simply
// leave such files out. The download count is not changed here.
Result<json> GetReleaseDownloadUrl(OpEnv& env, const json& args) {
  const std::string release_id = TextArg(args, "releaseId");
  auto package = LoadLivePackage(env, release_id);
  if (!package) return package.error();
  auto frozen = FrozenFilesNow(env, release_id);
  if (!frozen) return frozen.error();
  json urls = json::array();
  json withheld = json::array();
  for (const auto& item : *frozen) {
    if (!item.reason.empty()) {
      withheld.push_back({{"fileId", item.file_id}, {"name", item.name}, {"reason", item.reason}});
      continue;
    }
    auto url = IssueFileReadUrl(env, item.file_id, ReadUrlUse::kDownload);
    // A file can pass the frozen check and still be unreadable now, so the refusal's message
    // becomes its reason.
    if (!url) {
      withheld.push_back(
          {{"fileId", item.file_id}, {"name", item.name}, {"reason", url.error().message}});
      continue;
    }
    urls.push_back({{"fileId", item.file_id}, {"name", item.name}, {"url", *url}});
  }
  return json(json{{"urls", urls}, {"withheld", withheld}}.dump());
}

Result<json> PublishToLibrary(OpEnv& env, const json& args) {
  const std::string release_id = TextArg(args, "releaseId");
  // Leaving `publish` out means false, which takes the package out of the reading room.
  const bool publish = args.value("publish", false);
  auto package = LoadLivePackage(env, release_id);
  if (!package) return package.error();
  // The status matters only for publishing; taking a package down is allowed whatever its status,
  // unless it was revoked.
  if (publish && !Delivered(TextArg(*package, "status")))
    return Error::InvalidArgument("only a delivered release can go to the reading room");
  // Asking for the state it already has changes nothing and writes no audit entry. A missing flag
  // counts as unpublished.
  if (Flag(*package, "publishedToLibrary") == publish) return json(true);
  auto updated = env.models.Update(env.Model("ReleasePackage"), env.caller.tenant_id,
                                   {{"id", release_id}, {"publishedToLibrary", publish}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = publish ? "release.published" : "release.unpublished";
  entry.request_id = TextArg(*package, "requestId");
  entry.payload = {{"releaseId", release_id}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

}  // namespace

// Used at assembly and again at each delivery, so a file that loses its state afterwards is held
// back.
bool IsReleasableState(const json& file_node) {
  const std::string state = TextArg(file_node, "state");
  if (state != "cleared" && state != "redacted") return false;
  // An original that names a redacted copy is refused even when it is cleared itself, so the
  // unredacted version cannot go out beside its copy.
  return TextArg(file_node, "pairedRedactedId").empty();
}

// Looks only at two fields of the record and reads no stored bytes, so it cannot tell whether the
// blacked-out areas are really gone.
Status CheckRedactedCopyRecord(OpEnv&, StoredObjectReader*, const json& redacted_copy) {
  if (TextArg(redacted_copy, "pairedOriginalId").empty())
    return Error::InvalidArgument("it does not name the original it was made from");
  if (TextArg(redacted_copy, "contentHash").empty())
    return Error::InvalidArgument("it has no stored content");
  return Status::Ok();
}

// Returns one entry per frozen file, including those that may no longer go out. Callers must test
// `reason` before they use an entry, since `node` is null when the file is gone.
Result<std::vector<FrozenFileNow>> FrozenFilesNow(OpEnv& env, const std::string& release_id) {
  auto& db = env.models.db();
  auto frozen = release::LoadFrozenFiles(db, env.caller.tenant_id, release_id);
  if (!frozen) return frozen.error();
  std::vector<FrozenFileNow> out;
  for (const auto& f : *frozen) {
    FrozenFileNow item{f.file_id, f.name, "", json(nullptr)};
    auto file = env.models.Get(env.Model("FileNode"), env.caller.tenant_id, f.file_id);
    // A failed read ends the whole call, so a database error is not mistaken for a file that no
    // longer exists.
    if (!file) return file.error();
    if (!file->has_value()) {
      item.reason = "the file no longer exists";
    } else {
      item.node = **file;
      // State is tested before content, so a file that was both reopened and changed reports the
      // state.
      if (!IsReleasableState(item.node)) {
        item.reason = "the file is no longer releasable";
      } else if (TextArg(item.node, "contentHash") != f.content_hash) {
        // A file frozen with hash A that now has hash B is held back even if it was cleared again;
        // releasing the new content takes a new package.
        item.reason = "the file changed after the package was assembled";
      }
    }
    out.push_back(std::move(item));
  }
  return out;
}

// The check is moved into the registered function because it is needed at each later assembly,
// long after this call has returned.
void RegisterReleasePackageOps(OpRegistry& registry, RedactedCopyCheck check_redacted_copy) {
  // Staged only to reach the object store: the whole assembly is still one store step.
  registry.AddStaged("assembleReleasePackage", [check = std::move(check_redacted_copy)](
                                                   StagedEnv& env, const json& args) {
    return env.transact([&](OpEnv& op) {
      return AssembleReleasePackage(op, args, env.services.stored_objects, check);
    });
  });
  // Staged because it needs a second transaction: whether the mail failed can be read only after
  // the first has committed.
  registry.AddStaged("markReleaseSent", MarkReleaseSent);
  registry.Add("getReleaseDownloadUrl", GetReleaseDownloadUrl);
  registry.Add("publishToLibrary", PublishToLibrary);
}

}  // namespace tavrimo::ops
