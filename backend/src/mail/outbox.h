#pragma once
// The mail outbox: every message becomes an RFC 5322 .eml file in <data>/outbox/, written to a
// temporary name and renamed so readers never see half a file. Safe to use from any thread.

#include <filesystem>
#include <string>
#include <string_view>

#include "mail/mailer.h"

namespace tavrimo::mail {

class OutboxMailer : public Mailer {
 public:
  /// `outbox_dir` is created on first use. `from` is the sender address for every message.
  OutboxMailer(std::filesystem::path outbox_dir, std::string from);
  Status Send(const MailMessage& message) override { return Write(message, {}); }
  /// Writes one message whose To header also carries the recipient's name and whose From
  /// header carries the sender's name (either may be empty).
  Status Write(const MailMessage& message, std::string_view to_name,
               std::string_view from_name = {});

 private:
  std::filesystem::path dir_;
  std::string from_;
};

/// The .eml text of a message (headers, blank line, body with CRLF line ends). Header values
/// lose any CR or LF so a value can never start a new header. `to_name`, when given, is the
/// recipient's display name in the To header.
std::string FormatEml(const MailMessage& message, const std::string& from,
                      const std::string& message_id, std::int64_t unix_seconds,
                      std::string_view to_name = {});

/// A Message-ID local part and domain for a new message ("<uuid>@tavrimo.local").
std::string NewMessageId();

}  // namespace tavrimo::mail
