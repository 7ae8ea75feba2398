/*
 * Keeps the requester e-mails in a table and works through them. A row starts as pending, turns to
 * sending when claimed, and ends as sent, queued or failed; queueing the same key again puts a
 * failed row back to pending. Delivery claims a row, mails it outside the store call and records
 * the result in a second one, so the store is not held while the mailer works.
 */
#include "ops/requests/requester_mail.h"

#include <iostream>
#include <vector>

#include "store/ids.h"

namespace tavrimo::ops {

namespace {

std::string TextAt(const db::Row& row, std::size_t i) {
  // A column that does not hold text, such as a NULL detail, reads as an empty string.
  const auto* text = std::get_if<std::string>(&row[i]);
  return text != nullptr ? *text : std::string();
}

struct Claimed {
  RequesterMailKey key;
  OutgoingLetter letter;
};

/// Takes one pending e-mail for sending; nullopt when none waits.
Result<std::optional<Claimed>> ClaimOne(db::Database& db) {
  // Selecting and marking in one statement means a claimed row is no longer pending for the next
  // claim. There is no ORDER BY, so sending order is not promised.
  auto row = db.QueryOne(
      "UPDATE requester_mail SET state = 'sending' WHERE rowid = (SELECT rowid FROM "
      "requester_mail WHERE state = 'pending' LIMIT 1) RETURNING tenant_id, request_id, kind, "
      "subject_id, to_email, to_name, from_name, subject, body");
  if (!row) return row.error();
  if (!*row) return std::optional<Claimed>();
  const db::Row& r = **row;
  Claimed claimed;
  claimed.key = {TextAt(r, 0), TextAt(r, 1), TextAt(r, 2), TextAt(r, 3)};
  claimed.letter.to_email = TextAt(r, 4);
  claimed.letter.to_name = TextAt(r, 5);
  claimed.letter.from_name = TextAt(r, 6);
  claimed.letter.subject = TextAt(r, 7);
  claimed.letter.body = TextAt(r, 8);
  return std::optional<Claimed>(std::move(claimed));
}

// The order must match the placeholders for tenant, request, kind and subject in the statements
// that use it.
std::vector<db::Value> KeyValues(const RequesterMailKey& key) {
  return {key.tenant_id, key.request_id, key.kind, key.subject_id};
}

}  // namespace

Result<bool> QueueRequesterMail(db::Database& db, const RequesterMailKey& key,
                                const OutgoingLetter& letter) {
  // RETURNING gives a row just when the insert took place, so an empty result means the key was
  // already there.
  auto inserted = db.QueryOne(
      "INSERT INTO requester_mail (tenant_id, request_id, kind, subject_id, to_email, to_name, "
      "from_name, subject, body, state, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "'pending', ?) ON CONFLICT DO NOTHING RETURNING 1",
      {key.tenant_id, key.request_id, key.kind, key.subject_id, letter.to_email, letter.to_name,
       letter.from_name, letter.subject, letter.body, store::NowIso()});
  if (!inserted) return inserted.error();
  if (*inserted) return true;
  // Queued before: only one that never left is tried again.
  auto values = KeyValues(key);
  // Only the state changes: a retry sends the text stored the first time, not the `letter` passed
  // now.
  if (auto s = db.Exec(
          "UPDATE requester_mail SET state = 'pending' WHERE tenant_id = ? AND request_id = ? "
          "AND kind = ? AND subject_id = ? AND state = 'failed'",
          values);
      !s) {
    return s.error();
  }
  // Zero changes means the earlier e-mail is waiting, being sent or already out, and the answer is
  // false.
  return db.Changes() > 0;
}

Result<std::optional<RequesterMailState>> FindRequesterMail(db::Database& db,
                                                            const RequesterMailKey& key) {
  auto row = db.QueryOne(
      "SELECT state, detail FROM requester_mail WHERE tenant_id = ? AND request_id = ? AND kind "
      "= ? AND subject_id = ?",
      KeyValues(key));
  if (!row) return row.error();
  if (!*row) return std::optional<RequesterMailState>();
  return std::optional<RequesterMailState>(RequesterMailState{TextAt(**row, 0), TextAt(**row, 1)});
}

int DeliverPendingRequesterMail(store::Store& store, LetterMailer& letters) {
  int delivered = 0;
  // Every pass takes one row out of pending and a failure is stored as failed, so one bad address
  // cannot keep this loop busy.
  for (;;) {
    auto claimed = store.With([&](store::ModelStore& models) { return ClaimOne(models.db()); });
    if (!claimed) {
      std::cerr << "[requester-mail] " << claimed.error().message << "\n";
      return delivered;
    }
    if (!*claimed) return delivered;
    const Claimed& mail = **claimed;
    LetterDelivery outcome = letters.Deliver(mail.letter);
    // Being accepted as "queued" counts as delivered too. Any other state is folded into "failed",
    // the one value QueueRequesterMail looks for when retrying.
    if (outcome.state != "sent" && outcome.state != "queued") {
      outcome.state = "failed";
      if (outcome.detail.empty()) outcome.detail = "mail failed";
    } else {
      ++delivered;
    }
    auto values = KeyValues(mail.key);
    // The three results go in front of the key values because SET's placeholders come before those
    // of WHERE.
    values.insert(values.begin(), {outcome.state, outcome.detail, store::NowIso()});
    auto recorded = store.With([&](store::ModelStore& models) {
      return models.db().Exec(
          "UPDATE requester_mail SET state = ?, detail = ?, delivered_at = ? WHERE tenant_id = ? "
          "AND request_id = ? AND kind = ? AND subject_id = ?",
          values);
    });
    if (!recorded) std::cerr << "[requester-mail] " << recorded.error().message << "\n";
  }
}

}  // namespace tavrimo::ops
