#pragma once
// E-mails to requesters, each sent once. An action that tells a requester something queues its
// e-mail in its own transaction under a key (agency, request, kind, subject): queuing the same
// key again changes nothing, so an action tried again never mails twice, while a rolled-back
// action mails nothing. Queued e-mails are delivered after the transaction commits, with no
// store lock held; one that could not be delivered is kept as failed and goes out when the
// action is tried again.

#include <optional>
#include <string>

#include "core/result.h"
#include "db/sqlite.h"
#include "ports/services.h"
#include "store/store.h"

namespace tavrimo::ops {

struct RequesterMailKey {
  std::string tenant_id;
  std::string request_id;
  std::string kind;        // "acknowledgment", "release-ready", "appeal-determination", …
  std::string subject_id;  // the record it is about: the request, a release, an appeal
};

/// Queues `letter` under `key` in the caller's transaction. Answers true when it will be sent:
/// newly queued, or queued before and failed (sent again now). False when it was queued or
/// delivered before.
Result<bool> QueueRequesterMail(db::Database& db, const RequesterMailKey& key,
                                const OutgoingLetter& letter);

struct RequesterMailState {
  std::string state;  // "pending", "sending", "sent", "queued" (outbox) or "failed"
  std::string detail;
};

/// Where the e-mail under `key` stands; nullopt when none was queued.
Result<std::optional<RequesterMailState>> FindRequesterMail(db::Database& db,
                                                            const RequesterMailKey& key);

/// Delivers every pending e-mail: each is claimed in a short store step (so two callers never
/// both send it), handed to `letters` with no lock held, and its outcome recorded. Answers the
/// number delivered (sent or queued).
int DeliverPendingRequesterMail(store::Store& store, LetterMailer& letters);

}  // namespace tavrimo::ops
