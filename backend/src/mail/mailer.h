#pragma once
// Outgoing mail. The user pool sends invitations and password-reset codes through a `Mailer`;
// without an SMTP relay the backend uses the outbox (one .eml file per message).

#include <string>

#include "core/result.h"

namespace tavrimo::mail {

struct MailMessage {
  std::string to;
  std::string subject;
  std::string text;  // plain-text body, UTF-8
};

class Mailer {
 public:
  virtual ~Mailer() = default;
  /// Delivers (or queues) one message. Errors are IOError.
  virtual Status Send(const MailMessage& message) = 0;
};

}  // namespace tavrimo::mail
