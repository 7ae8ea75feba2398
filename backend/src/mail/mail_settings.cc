/*
 * Chooses between relay and outbox and reports the result in the form each caller expects. Letters
 * go through Deliver, which checks the fields and answers with a state and a reason; other mail
 * uses the Mailer from MakeMailer and gets a Status. In both the relay wins when both are
 * configured.
 */
#include "mail/mail_settings.h"

#include <chrono>

#include "mail/address.h"

namespace tavrimo::mail {

Status SmtpMailer::Send(const MailMessage& message) { return SendNamed(message, {}); }

Status SmtpMailer::SendNamed(const MailMessage& message, std::string_view to_name,
                             std::string_view from_name) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  const std::string eml =
      FormatEml(message, FormatMailbox(from_name, from_), NewMessageId(), seconds, to_name);
  // The sender's name appears in the From header alone; the envelope takes the bare `from_`,
  // because MAIL FROM accepts no display name.
  return SendViaSmtp(relay_, from_, message.to, eml);
}

// Both mailers may exist, but Deliver reaches the outbox only without a relay. A letter the relay
// refuses is reported as failed and is not written to the outbox instead.
LetterMailerService::LetterMailerService(MailSettings settings) : settings_(std::move(settings)) {
  if (settings_.relay) smtp_ = std::make_unique<SmtpMailer>(*settings_.relay, settings_.from);
  if (settings_.outbox) outbox_ = std::make_unique<OutboxMailer>(*settings_.outbox, settings_.from);
}

ops::LetterDelivery LetterMailerService::Deliver(const ops::OutgoingLetter& letter) {
  // The operation checked these already; a mail path must never rely on that alone.
  for (const auto& [what, value] :
       {std::pair<const char*, const std::string&>{"recipient", letter.to_email},
        {"recipient name", letter.to_name},
        {"sender name", letter.from_name},
        {"subject", letter.subject}}) {
    // The first bad field ends the delivery before anything is formatted or sent, and its name is
    // in the reason.
    if (auto s = CheckHeaderText(what, value); !s) return {"failed", s.error().message};
  }
  if (!IsPlainAddress(letter.to_email))
    return {"failed", "the recipient's e-mail address is not valid"};
  const MailMessage message{letter.to_email, letter.subject, letter.body};
  if (smtp_) {
    if (auto s = smtp_->SendNamed(message, letter.to_name, letter.from_name); !s)
      return {"failed", "mail relay: " + s.error().message};
    return {"sent", ""};
  }
  if (outbox_) {
    if (auto s = outbox_->Write(message, letter.to_name, letter.from_name); !s)
      return {"failed", s.error().message};
    return {"queued", "written to the mail outbox"};
  }
  return {"failed", "no mail relay or outbox is configured"};
}

// Each call builds a new mailer with its own copy of the settings; callers must handle null.
std::unique_ptr<Mailer> MakeMailer(const MailSettings& settings) {
  if (settings.relay) return std::make_unique<SmtpMailer>(*settings.relay, settings.from);
  if (settings.outbox) return std::make_unique<OutboxMailer>(*settings.outbox, settings.from);
  return nullptr;
}

}  // namespace tavrimo::mail
