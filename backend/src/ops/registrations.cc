/*
 * Fills one registry with the operations of each area by calling the areas' register functions in
 * turn. The calls share nothing but that registry. Release and redaction meet here: package
 * assembly accepts any RedactedCopyCheck, and this list hands it VerifyStoredRedactedCopy, so the
 * package code needs no include from the redaction folder and the check can be changed in this one
 * place.
 */
#include "ops/registrations.h"

#include "ops/redaction/redacted_copy_ops.h"
#include "ops/release/release_ops.h"

namespace tavrimo::ops {

void RegisterAllOps(OpRegistry& registry) {
  RegisterRequestOps(registry);
  RegisterHoldOps(registry);
  RegisterLetterOps(registry);

  RegisterIntakeDraftOps(registry);
  RegisterIntakeOcrOps(registry);

  RegisterFileOps(registry);
  RegisterFileJobOps(registry);

  RegisterRouteOps(registry);
  RegisterWorkOrderOps(registry);
  RegisterDepartmentFileOps(registry);

  RegisterReviewOps(registry);
  RegisterSuggestionOps(registry);

  RegisterRedactedCopyOps(registry);

  // Every redacted copy is verified again from its stored bytes at each assembly.
  RegisterReleasePackageOps(registry, VerifyStoredRedactedCopy);
  RegisterReleaseLinkOps(registry);

  RegisterAppealOps(registry);
  RegisterGuestLinkOps(registry);
  RegisterAppealSettingsOps(registry);

  RegisterCampaignMembershipOps(registry);
  RegisterGroupResponseOps(registry);

  RegisterPublicOps(registry);

  RegisterMemberOps(registry);
  RegisterDeviceOps(registry);
  RegisterAgencyOps(registry);
  RegisterCalendarOps(registry);
  RegisterBrandingOps(registry);

  RegisterNotificationPrefsOps(registry);
  RegisterCalendarFeedOps(registry);
}

}  // namespace tavrimo::ops
