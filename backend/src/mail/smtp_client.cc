/*
 * Sends one message to an SMTP relay over a fresh connection and parses the relay's address
 * setting. SendViaSmtp checks the envelope, then drives a Conversation through greeting, EHLO or
 * HELO, MAIL FROM, RCPT TO, DATA and QUIT, in the order the protocol demands. Each network step
 * starts an asynchronous operation and blocks in Wait until it ends, so the code reads as
 * sequential while one deadline covers the whole exchange.
 */
#include "mail/smtp_client.h"

#include <boost/asio.hpp>
#include <charconv>
#include <functional>

#include "mail/address.h"

namespace tavrimo::mail {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Limit on unread bytes held while looking for a line end; a relay that never ends its line causes
// a read error instead of endless growth.
constexpr std::size_t kMaxReplyBytes = 64 * 1024;

struct Reply {
  int code = 0;
  std::string text;  // every line of the reply, joined by spaces
};

/// One conversation. Every step runs the io_context until the step's handler ran or the overall
/// deadline passed; a late step closes the socket so nothing is left pending.
class Conversation {
 public:
  // The deadline is fixed here and not renewed per step, so a slow connect leaves less time for
  // the rest. The relay is kept by reference and must outlive the conversation.
  explicit Conversation(const SmtpRelay& relay)
      : relay_(relay), deadline_(Clock::now() + relay.timeout) {}

  Status Connect() {
    tcp::resolver resolver(io_);
    // would_block stands for "handler has not run yet"; Wait relies on it, so every step must set
    // it before starting its operation.
    boost::system::error_code result = asio::error::would_block;
    tcp::resolver::results_type endpoints;
    resolver.async_resolve(
        relay_.host, std::to_string(relay_.port),
        [&](const boost::system::error_code& ec, tcp::resolver::results_type found) {
          result = ec;
          endpoints = std::move(found);
        });
    // The resolver is separate from the socket, so closing the socket would not stop a pending
    // lookup; it needs its own cancel.
    if (auto s = Wait(result, "resolving the mail relay", [&] { resolver.cancel(); }); !s) return s;
    result = asio::error::would_block;
    asio::async_connect(
        socket_, endpoints,
        [&](const boost::system::error_code& ec, const tcp::endpoint&) { result = ec; });
    return Wait(result, "connecting to the mail relay");
  }

  Result<Reply> ReadReply() {
    Reply reply;
    for (;;) {
      boost::system::error_code result = asio::error::would_block;
      std::size_t length = 0;
      // One read may bring in several lines. The surplus stays in `buffer_`, and the next pass
      // takes it from there before reading the socket.
      asio::async_read_until(socket_, asio::dynamic_buffer(buffer_, kMaxReplyBytes), "\r\n",
                             [&](const boost::system::error_code& ec, std::size_t n) {
                               result = ec;
                               length = n;
                             });
      if (auto s = Wait(result, "reading the mail relay's reply"); !s) return s.error();
      // The length includes the CRLF: for "250 OK\r\n" it is 8 and the line keeps 6 characters.
      const std::string line = buffer_.substr(0, length - 2);
      buffer_.erase(0, length);
      int code = 0;
      // Parsing may stop before three digits, so the range test is needed too: "25x" parses as 25
      // and is refused for being below 100.
      if (line.size() < 3 ||
          std::from_chars(line.data(), line.data() + 3, code).ec != std::errc() || code < 100) {
        return Error::IO("the mail relay sent a malformed reply");
      }
      reply.code = code;
      if (!reply.text.empty()) reply.text += ' ';
      reply.text += line;
      // "250-..." continues a multi-line reply; "250 ..." (or a bare code) ends it.
      if (line.size() == 3 || line[3] != '-') return reply;
    }
  }

  // The data is not copied and must live until Wait returns; the temporary string in Exchange
  // lasts just that long.
  Status Write(std::string_view data) {
    boost::system::error_code result = asio::error::would_block;
    asio::async_write(socket_, asio::buffer(data.data(), data.size()),
                      [&](const boost::system::error_code& ec, std::size_t) { result = ec; });
    return Wait(result, "writing to the mail relay");
  }

  /// Sends `command` (without CRLF; empty to only read) and checks the reply's code class.
  Result<Reply> Exchange(std::string_view command, int expected_class, std::string_view step) {
    if (!command.empty()) {
      if (auto s = Write(std::string(command) + "\r\n"); !s) return s.error();
    }
    auto reply = ReadReply();
    if (!reply) return reply.error();
    // Only the first digit counts: 250 and 251 both satisfy class 2, and 354 satisfies class 3.
    if (reply->code / 100 != expected_class)
      return Error::IO(std::string(step) + " refused: " + reply->text);
    return reply;
  }

  void Close() {
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

 private:
  /// Runs until the step's handler set `result` or the deadline passed. `cancel` stops a step
  /// that is still pending (by default closing the socket) so its handler runs before returning.
  Status Wait(boost::system::error_code& result, std::string_view step,
              const std::function<void()>& cancel = {}) {
    // An io_context that ran out of work stays stopped, so without the restart the second step
    // would return at once with its handler not run.
    io_.restart();
    io_.run_until(deadline_);
    if (result == asio::error::would_block) {
      boost::system::error_code ignored;
      if (cancel) cancel();
      socket_.close(ignored);
      io_.restart();
      // The aborted handler still has to run here, because it writes through references to the
      // caller's locals, which are gone once the step returns.
      io_.run();
      return Error::IO("timed out " + std::string(step));
    }
    if (result) return Error::IO(std::string(step) + " failed: " + result.message());
    return Status::Ok();
  }

  const SmtpRelay& relay_;
  Clock::time_point deadline_;
  asio::io_context io_;
  tcp::socket socket_{io_};
  std::string buffer_;
};

Status CheckEnvelopeAddress(std::string_view what, std::string_view address) {
  if (auto s = CheckHeaderText(what, address); !s) return s;
  if (!IsPlainAddress(address))
    return Error::InvalidArgument(std::string(what) + " is not a valid e-mail address");
  return Status::Ok();
}

}  // namespace

// Accepts "mail.local:2525", "[::1]:2525" and either without a port, which keeps the default of
// SmtpRelay. An IPv6 address needs the brackets, since otherwise the text is split at its last
// colon. An empty port, as in "mail.local:", also keeps the default.
Result<SmtpRelay> ParseSmtpRelay(std::string_view text) {
  SmtpRelay relay;
  std::string_view host = text;
  std::string_view port;
  if (text.starts_with('[')) {
    const auto close = text.find(']');
    if (close == std::string_view::npos)
      return Error::InvalidArgument("mail relay address has an unclosed '['");
    host = text.substr(1, close - 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') return Error::InvalidArgument("mail relay must be HOST:PORT");
      port = text.substr(close + 2);
    }
  } else if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty() || host.find_first_of(" \t\r\n/") != std::string_view::npos) {
    return Error::InvalidArgument("mail relay must be HOST:PORT");
  }
  relay.host = std::string(host);
  if (!port.empty()) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The end check refuses trailing text such as "25x", which from_chars alone would accept as
    // 25.
    if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
      return Error::InvalidArgument("mail relay port must be 1 to 65535");
    }
    relay.port = static_cast<std::uint16_t>(value);
  }
  return relay;
}

// Prepares the text for DATA, where a line holding a single dot ends the message. A dot at a line
// start is doubled and the relay removes it again: ".a\nb" becomes "..a\r\nb\r\n.\r\n".
std::string DotStuff(std::string_view eml) {
  std::string out;
  out.reserve(eml.size() + eml.size() / 40 + 8);
  bool line_start = true;
  for (std::size_t i = 0; i < eml.size(); ++i) {
    const char c = eml[i];
    if (line_start && c == '.') out += '.';
    if (c == '\n' && (i == 0 || eml[i - 1] != '\r')) out += '\r';
    out += c;
    line_start = c == '\n';
  }
  // The final dot must stand on its own line, so the text has to end with CRLF first; empty input
  // gives "\r\n.\r\n".
  if (!out.ends_with("\r\n")) out += "\r\n";
  out += ".\r\n";
  return out;
}

Status SendViaSmtp(const SmtpRelay& relay, std::string_view sender, std::string_view recipient,
                   std::string_view eml) {
  // The three values become part of command lines, so they are checked before any connection is
  // opened.
  if (auto s = CheckEnvelopeAddress("sender", sender); !s) return s;
  if (auto s = CheckEnvelopeAddress("recipient", recipient); !s) return s;
  if (auto s = CheckHeaderText("mail relay host name", relay.helo_name); !s) return s;
  Conversation smtp(relay);
  if (auto s = smtp.Connect(); !s) return s;
  // The steps sit in a lambda so that every early return still reaches Close below.
  auto steps = [&]() -> Status {
    // The relay speaks first in SMTP, so nothing is sent until its greeting has been read.
    if (auto r = smtp.Exchange("", 2, "greeting"); !r) return r.error();
    if (auto r = smtp.Exchange("EHLO " + relay.helo_name, 2, "EHLO"); !r) {
      // A relay that only speaks plain SMTP answers EHLO with 5xx; HELO is the fallback.
      if (auto h = smtp.Exchange("HELO " + relay.helo_name, 2, "HELO"); !h) return h.error();
    }
    if (auto r = smtp.Exchange("MAIL FROM:<" + std::string(sender) + ">", 2, "MAIL FROM"); !r)
      return r.error();
    if (auto r = smtp.Exchange("RCPT TO:<" + std::string(recipient) + ">", 2, "RCPT TO"); !r)
      return r.error();
    // Class 3 is the relay's go-ahead for the text; the message must not be written before it.
    if (auto r = smtp.Exchange("DATA", 3, "DATA"); !r) return r.error();
    if (auto s = smtp.Write(DotStuff(eml)); !s) return s;
    // This reply to the closing dot decides the outcome: until it arrives the relay has not
    // accepted the message.
    if (auto r = smtp.Exchange("", 2, "message"); !r) return r.error();
    // The relay has the message; a failed goodbye changes nothing.
    (void)smtp.Exchange("QUIT", 2, "QUIT");
    return Status::Ok();
  };
  auto status = steps();
  smtp.Close();
  return status;
}

}  // namespace tavrimo::mail
