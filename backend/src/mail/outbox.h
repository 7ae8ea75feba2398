#pragma once
// The mail outbox: every message becomes an RFC 5322 .eml file in <data>/outbox/, written to a
// temporary name and renamed so readers never see half a file. Safe to use from any thread.

#include <filesystem>
#include <string>

#include "mail/mailer.h"

namespace tavrimo::mail {

class OutboxMailer : public Mailer {
 public:
  /// `outbox_dir` is created on first use. `from` is the sender address for every message.
  OutboxMailer(std::filesystem::path outbox_dir, std::string from);
  Status Send(const MailMessage& message) override;

 private:
  std::filesystem::path dir_;
  std::string from_;
};

/// The .eml text of a message (headers, blank line, body with CRLF line ends). Header values
/// lose any CR or LF so a value can never start a new header.
std::string FormatEml(const MailMessage& message, const std::string& from,
                      const std::string& message_id, std::int64_t unix_seconds);

}  // namespace tavrimo::mail
