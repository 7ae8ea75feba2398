/*
 * Judges whether a person may change a file's review state, without changing anything itself.
 * CheckMayMoveFile settles only whether the caller may act on the file, while CheckFileDecision
 * runs the whole series: role, allowed move, earlier decider, reasons, virus scan, legal hold and
 * any reused decision, stopping at the first refusal. Both make the same exception for an uploader
 * discarding an upload that never arrived. States are converted to the stored spelling before they
 * are compared.
 */
#include "ops/review/file_decisions.h"

#include <map>
#include <set>

#include "ops/requests/status_machine.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/roles.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxReasons = 50;
constexpr std::size_t kMaxReasonId = 200;
constexpr std::size_t kMaxOtherReason = 2000;

/// The moves a person may make. Locked originals and redacted copies are the redaction
/// workflow's; a removed file stays removed.
const std::map<std::string, std::set<std::string>>& Moves() {
  // A state without a row, such as discarded, can't be left by a decision. Changing cleared to
  // withheld takes two moves, by way of internal_pending_review, while needs_redaction goes to
  // withheld directly.
  static const std::map<std::string, std::set<std::string>> kMoves = {
      {"internal_pending_review", {"cleared", "needs_redaction", "withheld", "discarded"}},
      {"needs_redaction", {"internal_pending_review", "withheld"}},
      {"cleared", {"internal_pending_review"}},
      {"withheld", {"internal_pending_review"}},
  };
  return kMoves;
}

bool NonEmptyReasons(const json& args) {
  const json list = args.value("exemptions", json(nullptr));
  return list.is_array() && !list.empty();
}

// Checks only the form of the reasons. Absent, null and an empty list all pass; whether a decision
// needs a reason is settled in CheckFileDecision.
Status CheckReasons(const json& args) {
  const json list = args.value("exemptions", json(nullptr));
  if (!list.is_null()) {
    if (!list.is_array() || list.size() > kMaxReasons)
      return Error::InvalidArgument("exemptions must be a list of at most 50 reason ids");
    for (const auto& id : list) {
      // The type test comes first because reading a non-text value as text throws.
      if (!id.is_string() || Trimmed(id.get<std::string>()).empty() ||
          id.get<std::string>().size() > kMaxReasonId) {
        return Error::InvalidArgument("each exemption must be a reason id");
      }
    }
  }
  const json other = args.value("otherReason", json(nullptr));
  if (!other.is_null() && (!other.is_string() || other.get<std::string>().size() > kMaxOtherReason))
    return Error::InvalidArgument("otherReason must be text of at most 2000 characters");
  return Status();
}

Status CheckAdopted(OpEnv& env, const json& file, const std::string& to, const json& args) {
  const json adopted = args.value("adoptedFrom", json(nullptr));
  if (adopted.is_null()) return Status();
  if (!adopted.is_string()) return Error::InvalidArgument("adoptedFrom must be a file id");
  auto earlier = LoadInTenant(env, "FileNode", adopted.get<std::string>());
  if (!earlier) return earlier.error();
  const std::string hash = TextArg(file, "contentHash");
  // An empty hash is refused before the comparison, so two files without a recorded hash never
  // count as the same file.
  if (hash.empty() || TextArg(*earlier, "contentHash") != hash)
    return Error::InvalidArgument("the earlier decision was about a different file");
  // This reads the earlier file's present state, so a decision since taken back can't be reused.
  // `to` arrives already in the stored spelling.
  if (StoredSpelling(TextArg(*earlier, "state")) != to)
    return Error::InvalidArgument("the earlier decision was not the same decision");
  return Status();
}

/// Whoever uploads a file (an intake clerk, a department responder) may take back their own
/// upload whose bytes never arrived: the screens discard a failed upload so that no empty file
/// waits in review. Once stored bytes exist (a scan state is set) only reviewers decide.
bool IsAbandonedOwnUpload(OpEnv& env, const json& file, const std::string& from,
                          const std::string& to) {
  // An empty user id is ruled out so that it can't match a file with no recorded uploader.
  return to == "discarded" && from == "internal_pending_review" && !env.caller.ReadOnly() &&
         !env.caller.user_id.empty() && TextArg(file, "uploadedBy") == env.caller.user_id &&
         TextArg(file, "scanState").empty() && file.value("legalHold", json(false)) != json(true);
}

Error NotAReviewer() {
  return Error::Unauthorized("Not Authorized: only reviewers and the records officer decide files");
}

}  // namespace

Status CheckMayMoveFile(OpEnv& env, const json& file, const std::string& to) {
  if (roles::InSet(env.caller, "review")) return Status();
  const std::string stored = TextArg(file, "state");
  // A file without a stored state is treated as awaiting review.
  const std::string from = stored.empty() ? "internal_pending_review" : StoredSpelling(stored);
  if (IsAbandonedOwnUpload(env, file, from, StoredSpelling(to))) return Status();
  return NotAReviewer();
}

bool IsFileDecisionMove(std::string_view from, std::string_view to) {
  const auto it = Moves().find(StoredSpelling(from));
  return it != Moves().end() && it->second.count(StoredSpelling(to)) > 0;
}

Status CheckFileDecision(OpEnv& env, const json& file, const std::string& from_state,
                         const std::string& to_state, const json& args) {
  const std::string from = StoredSpelling(from_state), to = StoredSpelling(to_state);
  // Comes before the role test since the uploader need not be a reviewer, and skips the later
  // checks: taking back such an upload needs no reasons.
  if (IsAbandonedOwnUpload(env, file, from, to)) return Status();
  if (!roles::InSet(env.caller, "review")) return NotAReviewer();
  if (!IsFileDecisionMove(from, to))
    return Error::InvalidArgument("illegal file transition " + from_state + " → " + to_state);
  // Changing a decision already made is for the person who made it or the records officer.
  if (from != "internal_pending_review" && !roles::InSet(env.caller, "changeDecisions") &&
      TextArg(file, "decidedBy") != env.caller.user_id) {
    return Error::Forbidden("only " +
                            (TextArg(file, "decidedBy").empty() ? std::string("the decider")
                                                                : TextArg(file, "decidedBy")) +
                            " or the records officer can change this decision");
  }
  if (auto s = CheckReasons(args); !s) return s;
  // One listed exemption or a non-blank otherReason is enough; spaces alone don't count.
  if (to == "withheld" && !NonEmptyReasons(args) && Trimmed(TextArg(args, "otherReason")).empty())
    return Error::InvalidArgument("keeping a file private needs at least one reason");
  const std::string scan = StoredSpelling(TextArg(file, "scanState"));
  // The scan state holds back only these two moves, so an infected file can still be withheld or
  // discarded.
  if (to == "cleared" || to == "needs_redaction") {
    if (scan == "infected") return Error::Forbidden("file is infected — quarantined");
    if (scan == "error")
      return Error::Forbidden("virus scan failed — quarantined until re-scanned");
    if (scan == "pending") return Error::InvalidArgument("virus scan pending — not yet cleared");
  }
  if (to == "discarded" && file.value("legalHold", json(false)) == json(true))
    return Error::Forbidden("under legal hold — destructive changes are frozen");
  // A reused decision has to meet every rule above as well; adoption replaces none of them.
  return CheckAdopted(env, file, to, args);
}

}  // namespace tavrimo::ops
