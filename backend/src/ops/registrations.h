#pragma once
// Every operation the server offers is registered from one list, registrations.cc. Each area
// keeps its operations in its own folder (routing/, review/, …) and declares here the one
// function that registers them, so that work on one area never touches another's.

#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

class MemberAccounts;  // ops/admin/member_accounts.h

/// Every operation below except the account operations, in the order of registrations.cc.
void RegisterAllOps(OpRegistry& registry);

/// Registers the operations that reach the sign-in accounts: inviteUser, registerDevice and
/// revokeDevice. The app registers them with its user pool; without one they are not offered.
void RegisterAccountOps(OpRegistry& registry, MemberAccounts& accounts);

// requests/
/// allocateDisplayId, submitRequest, moveRequestStatus, recordClockEvent,
/// listActiveAnnouncements.
void RegisterRequestOps(OpRegistry& registry);
/// setRequestLegalHold, setFileNodeLegalHold.
void RegisterHoldOps(OpRegistry& registry);
/// sendLetter.
void RegisterLetterOps(OpRegistry& registry);

// intake/
/// extractIntakeDraft, confirmIntakeDraft, dismissIntakeDraft.
void RegisterIntakeDraftOps(OpRegistry& registry);
/// getIntakeOcrUploadUrl, ocrIntakeArtifact.
void RegisterIntakeOcrOps(OpRegistry& registry);

// files/
/// createFileNode, getFileUploadUrl, transitionFileNode.
void RegisterFileOps(OpRegistry& registry);
/// rescanFile, reextractContainer, searchRequestFiles.
void RegisterFileJobOps(OpRegistry& registry);

// routing/
/// routeRequest, autoRouteRequest, undoAutoRoute.
void RegisterRouteOps(OpRegistry& registry);
/// transitionWorkOrder.
void RegisterWorkOrderOps(OpRegistry& registry);
/// setFileNodeFlags, linkExternalEvidence.
void RegisterDepartmentFileOps(OpRegistry& registry);

// review/
/// getFileRenderUrl.
void RegisterReviewOps(OpRegistry& registry);
/// createPiiSuggestion, createExemptionSuggestion, decideSuggestion.
void RegisterSuggestionOps(OpRegistry& registry);

// redaction/
/// createRedactedArtifact, getRedactionSourceUrl, recoverOrphanedRedactionLock.
void RegisterRedactedCopyOps(OpRegistry& registry);

// release/ (release packages are registered with their redacted-copy check, release_ops.h)
/// sendReleaseLink (staff) and getReleaseReview (public).
void RegisterReleaseLinkOps(OpRegistry& registry);

// appeals/
/// requeueOnAppeal.
void RegisterAppealOps(OpRegistry& registry);
/// issueMagicLink, revokeMagicLink (staff) and magicLinkGuest (public).
void RegisterGuestLinkOps(OpRegistry& registry);
/// setStateCopyAddress.
void RegisterAppealSettingsOps(OpRegistry& registry);

// campaigns/
/// confirmCampaignMembership, removeCampaignMembership.
void RegisterCampaignMembershipOps(OpRegistry& registry);
/// respondToGroupMember.
void RegisterGroupResponseOps(OpRegistry& registry);

// public/
/// The operations the public portal reaches with the API key.
void RegisterPublicOps(OpRegistry& registry);

// notifications/
/// updateMyNotificationPrefs, sendTestReminder.
void RegisterNotificationPrefsOps(OpRegistry& registry);
/// setCalendarFeed (the feed itself is served by app/calendar_feed_route.h).
void RegisterCalendarFeedOps(OpRegistry& registry);

// admin/
/// setMembership.
void RegisterMemberOps(OpRegistry& registry);
/// renameDevice.
void RegisterDeviceOps(OpRegistry& registry);
/// submitDepartment, grantViewAsConsent, setTenantLegalHold.
void RegisterAgencyOps(OpRegistry& registry);
/// updateBusinessCalendar.
void RegisterCalendarOps(OpRegistry& registry);
/// getBrandingUploadUrl.
void RegisterBrandingOps(OpRegistry& registry);

}  // namespace tavrimo::ops
