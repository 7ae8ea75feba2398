#pragma once
// A small SMTP client for handing messages to the agency's mail relay: EHLO (HELO when the relay
// does not speak ESMTP), MAIL FROM, RCPT TO, DATA, QUIT over plain TCP. The relay is trusted
// (on the agency's network or the local host); authentication and TLS are the relay's concern.
// Blocking, with one deadline for the whole exchange; safe to call from several threads at once.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::mail {

struct SmtpRelay {
  std::string host;
  std::uint16_t port = 25;
  std::chrono::milliseconds timeout{20000};  // for the whole conversation
  std::string helo_name = "tavrimo.local";
};

/// "host:port" or "[v6-address]:port"; a bare host means port 25. InvalidArgument otherwise.
Result<SmtpRelay> ParseSmtpRelay(std::string_view text);

/// Hands one message (`eml`: headers, blank line, body, CRLF line ends) to the relay for
/// `recipient`. Ok once the relay accepted the data. Errors: InvalidArgument for an address
/// with line breaks or angle brackets; IOError for connection failures, timeouts and refusals
/// (the message names the step and the relay's reply, e.g. "RCPT TO refused: 550 no such user").
Status SendViaSmtp(const SmtpRelay& relay, std::string_view sender, std::string_view recipient,
                   std::string_view eml);

/// The DATA payload for `eml`: lines starting with '.' get a second '.', bare LFs become CRLF,
/// and the terminating "CRLF.CRLF" is appended.
std::string DotStuff(std::string_view eml);

}  // namespace tavrimo::mail
