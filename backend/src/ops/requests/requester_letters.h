#pragma once
// What the agency tells a requester by e-mail, and where its links lead. Every link is to a
// page meant for the requester (the portal's status page of the agency, or the release review
// page), on the address the public reaches this service at; never to the staff workspace. The
// sender shows the agency's name.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"
#include "ops/shared/op_registry.h"
#include "ports/services.h"

namespace tavrimo::ops {

/// The status page of the agency's portal for one request: `<base>/app/p/<slug>/status?id=<n>`,
/// the slug and number percent-encoded. Empty when the agency has no portal slug (its
/// requesters have no page of their own to be sent to).
std::string RequesterStatusAddress(std::string_view base, std::string_view slug,
                                   std::string_view display_id);

/// The name the agency's e-mails are sent under: its portal branding's agency name, else its
/// record's name. `tenant` is the stored Tenant.
std::string AgencySenderName(const nlohmann::json& tenant);

/// Everything a requester e-mail needs to know about the agency and the request.
struct RequesterMailContext {
  std::string base_url;    // the public address of this service
  nlohmann::json tenant;   // the stored Tenant
  nlohmann::json request;  // the stored Request
};

/// The context for `request` of the caller's agency. `base_url` empty → the public address the
/// object store knows this service by.
Result<RequesterMailContext> LoadMailContext(OpEnv& env, const nlohmann::json& request,
                                             std::string base_url);

/// Queues `letter` about `request` under (`kind`, `subject_id`) when its recipient is a plain
/// e-mail address (requester_mail.h). Answers whether it will be sent.
Result<bool> QueueForRequester(OpEnv& env, const nlohmann::json& request, const std::string& kind,
                               const std::string& subject_id, const OutgoingLetter& letter);

/// The acknowledgment of a request filed on the portal: its confirmation number, the first
/// reply's due date when known, and the status page.
OutgoingLetter AcknowledgmentMail(const RequesterMailContext& context);

/// The records are ready: the status page, where the confirmation number and e-mail open them.
OutgoingLetter ReleaseReadyMail(const RequesterMailContext& context, const std::string& to);

/// The decision on an appeal (`appeal` is the stored, decided Appeal), with its reasons.
OutgoingLetter AppealDeterminationMail(const RequesterMailContext& context,
                                       const nlohmann::json& appeal);

}  // namespace tavrimo::ops
