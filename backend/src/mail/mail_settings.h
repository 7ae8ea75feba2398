#pragma once
// How this backend sends mail, from its settings: through an SMTP relay when one is named,
// otherwise into the outbox folder as .eml files.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "mail/mailer.h"
#include "mail/outbox.h"
#include "mail/smtp_client.h"
#include "ports/services.h"

namespace tavrimo::mail {

struct MailSettings {
  std::optional<SmtpRelay> relay;               // send through this relay when set
  std::optional<std::filesystem::path> outbox;  // else write .eml files here when set
  std::string from = "no-reply@tavrimo.local";  // sender address of every message
};

/// Sends each message through the relay. Errors are IOError (the relay's reason).
class SmtpMailer : public Mailer {
 public:
  SmtpMailer(SmtpRelay relay, std::string from)
      : relay_(std::move(relay)), from_(std::move(from)) {}
  Status Send(const MailMessage& message) override;
  /// One message whose To header also names the recipient and whose From header names the
  /// sender (either may be empty).
  Status SendNamed(const MailMessage& message, std::string_view to_name,
                   std::string_view from_name = {});

 private:
  SmtpRelay relay_;
  std::string from_;
};

/// Letters to requesters: through the relay ("sent"), into the outbox ("queued"), or "failed"
/// with the reason when neither is configured or the relay refused. Thread-safe.
class LetterMailerService : public ops::LetterMailer {
 public:
  explicit LetterMailerService(MailSettings settings);
  ops::LetterDelivery Deliver(const ops::OutgoingLetter& letter) override;

 private:
  MailSettings settings_;
  std::unique_ptr<SmtpMailer> smtp_;
  std::unique_ptr<OutboxMailer> outbox_;
};

/// The mailer for the user pool's messages under `settings` (the relay, else the outbox).
/// Null when neither is configured.
std::unique_ptr<Mailer> MakeMailer(const MailSettings& settings);

}  // namespace tavrimo::mail
