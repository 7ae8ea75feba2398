/*
 * Detects the moment an appeal becomes determined and carries the result over to its request. The
 * request's status changes first and is then reloaded, so the letter is built from the request as
 * it stands after the decision.
 */
#include "ops/appeals/appeal_decided.h"

#include "ops/requests/request_life.h"
#include "ops/requests/requester_letters.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {

using json = nlohmann::json;

bool NewlyDecided(const json& before, const json& after) {
  return TextArg(after, "status") == "determined" && TextArg(before, "status") != "determined";
}

Status NoteAppealDecided(OpEnv& env, const json& appeal, const std::string& base_url) {
  const std::string request_id = TextArg(appeal, "requestId");
  const std::string kind = TextArg(appeal, "determinationKind");
  if (request_id.empty()) return Status::Ok();
  // Every kind but "affirmed" maps to the requester's side here; the test below keeps an unknown
  // or empty kind from being applied, though the letter is still queued.
  const LifeAction action =
      kind == "affirmed" ? LifeAction::kAppealAffirmed : LifeAction::kAppealForRequester;
  if (kind == "affirmed" || kind == "reversed" || kind == "partial") {
    if (auto s = ApplyLifeAction(env, request_id, action); !s) return s;
  }
  auto request = LoadInTenant(env, "Request", request_id);
  if (!request) return request.error();
  auto context = LoadMailContext(env, *request, base_url);
  if (!context) return context.error();
  auto queued = QueueForRequester(env, *request, "appeal-determination", TextArg(appeal, "id"),
                                  AppealDeterminationMail(*context, appeal));
  if (!queued) return queued.error();
  return Status::Ok();
}

}  // namespace tavrimo::ops
