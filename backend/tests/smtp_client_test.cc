// The SMTP client against a small fake relay on a free local port: the whole conversation,
// dot-stuffing of the message, refusals and timeouts, and letters delivered through the relay or
// the outbox.

#include "mail/smtp_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio.hpp>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "mail/mail_settings.h"

namespace tavrimo::testing {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

/// Serves one SMTP connection on 127.0.0.1:<free port> from its own thread and records what the
/// client said. `rcpt_reply` is the answer to RCPT TO; `silent` never says anything at all.
class FakeRelay {
 public:
  explicit FakeRelay(std::string rcpt_reply = "250 ok", bool silent = false)
      : rcpt_reply_(std::move(rcpt_reply)),
        silent_(silent),
        acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    // Started last, since Serve reads the reply text, the silent flag and the acceptor as soon as
    // it runs.
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeRelay() {
    // The flag turns true once the accept has returned. If it is still false, the short connection
    // below wakes the thread, and its closing at the end of this block makes the next read fail,
    // so the join can finish in the talking and the silent mode alike.
    if (!accepted_) {  // nobody came: connect once so that the blocked accept returns
      boost::system::error_code ignored;
      tcp::socket poke(io_);
      poke.connect(acceptor_.local_endpoint(), ignored);
    }
    thread_.join();
  }

  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  // The last value is the name the client gives in its greeting, seen later as "EHLO desk.test".
  // The port is the one the system chose, so each fake has its own relay settings.
  mail::SmtpRelay Relay(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
    return mail::SmtpRelay{"127.0.0.1", port(), timeout, "desk.test"};
  }

  // Command lines in the order received, without their line ends. The serving thread writes both
  // this and the message data, so look at them after the client call has returned.
  std::vector<std::string> commands;
  std::string data;

 private:
  void Serve() {
    tcp::socket socket(io_);
    boost::system::error_code ec;
    acceptor_.accept(socket, ec);
    accepted_ = true;
    if (ec) return;
    // Kept outside the reading helper because one read may bring in more than the line asked for.
    // The surplus stays here and is used by the next call.
    std::string buffer;
    auto send = [&](const std::string& text) { asio::write(socket, asio::buffer(text), ec); };
    auto read_until = [&](const char* delimiter) -> std::string {
      // The count covers everything up to and including the delimiter, so the returned chunk still
      // ends with it, and exactly that much is removed from the buffer.
      const std::size_t n = asio::read_until(socket, asio::dynamic_buffer(buffer), delimiter, ec);
      if (ec) return "";
      std::string chunk = buffer.substr(0, n);
      buffer.erase(0, n);
      return chunk;
    };
    if (silent_) {
      read_until("\r\n");  // returns when the client gives up and closes
      return;
    }
    send("220 fake.relay ESMTP\r\n");
    // Both helpers share ec, so a failed write ends the loop here and a failed read ends it just
    // below.
    while (!ec) {
      std::string line = read_until("\r\n");
      if (ec) return;
      // Drops the two bytes of the CR LF that the read is known to have ended with.
      line.resize(line.size() - 2);
      commands.push_back(line);
      if (line.starts_with("EHLO")) {
        // A reply over several lines marks each line but the last with a hyphen after the code.
        // The client has to read on until "250 " before it sends its next command, or it would
        // take the second line for the answer to MAIL FROM.
        send("250-fake.relay greets you\r\n250-8BITMIME\r\n250 SIZE 1000000\r\n");
      } else if (line.starts_with("MAIL FROM")) {
        send("250 sender ok\r\n");
      } else if (line.starts_with("RCPT TO")) {
        // A refusal does not end the conversation on this side. The loop keeps reading, so
        // anything the client still sent would show up in the recorded commands.
        send(rcpt_reply_ + "\r\n");
      } else if (line == "DATA") {
        send("354 go ahead\r\n");
        // Reads the message as one block up to the line holding a single dot, and keeps that
        // ending in the record. Lines of the message that begin with a dot must arrive with one
        // more, or this would stop too early.
        data = read_until("\r\n.\r\n");
        send("250 queued as 1\r\n");
      } else if (line == "QUIT") {
        send("221 bye\r\n");
        return;
      } else {
        send("502 not implemented\r\n");
      }
    }
  }

  std::string rcpt_reply_;
  bool silent_;
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::atomic<bool> accepted_{false};
  std::thread thread_;
};

TEST(SmtpClientTest, DeliversOneMessageThroughTheWholeConversation) {
  FakeRelay relay;
  // Three traps in one message: a bare LF after "Line one", a line that starts with one dot and a
  // line that starts with two.
  const std::string eml =
      "From: a@b.org\r\nTo: c@d.org\r\nSubject: Hi\r\n\r\nLine one\n.hidden dot line\r\n..two "
      "dots\r\n";
  auto status = mail::SendViaSmtp(relay.Relay(), "a@b.org", "c@d.org", eml);
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(relay.commands, (std::vector<std::string>{"EHLO desk.test", "MAIL FROM:<a@b.org>",
                                                      "RCPT TO:<c@d.org>", "DATA", "QUIT"}));
  // The bare LF has become CR LF and every line that began with a dot has gained one, so ".hidden"
  // is sent as "..hidden" and "..two" as "...two". The lone dot at the end comes from the client,
  // not from the message.
  EXPECT_EQ(relay.data,
            "From: a@b.org\r\nTo: c@d.org\r\nSubject: Hi\r\n\r\nLine one\r\n..hidden dot "
            "line\r\n...two dots\r\n.\r\n");
}

TEST(SmtpClientTest, ReportsTheRelaysRefusal) {
  FakeRelay relay("550 5.1.1 no such mailbox");
  auto status =
      mail::SendViaSmtp(relay.Relay(), "a@b.org", "nobody@d.org", "Subject: x\r\n\r\nbody\r\n");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "RCPT TO refused: 550 5.1.1 no such mailbox");
  // The three are EHLO, MAIL FROM and RCPT TO. A DATA command here would mean the client went on
  // with a message nobody accepted.
  EXPECT_EQ(relay.commands.size(), 3u);  // nothing after the refused recipient
}

TEST(SmtpClientTest, GivesUpOnARelayThatNeverAnswers) {
  FakeRelay relay("250 ok", /*silent=*/true);
  // The client's limit is 300 ms, and the 5 second bound below leaves wide room for a slow machine
  // while still catching a client that ignores its limit.
  const auto started = std::chrono::steady_clock::now();
  auto status =
      mail::SendViaSmtp(relay.Relay(std::chrono::milliseconds(300)), "a@b.org", "c@d.org", "x\r\n");
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().message.find("timed out"), std::string::npos) << status.error().message;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(SmtpClientTest, RefusesAddressesThatWouldInjectCommands) {
  // No connection is made: the relay below is never listened on.
  const mail::SmtpRelay nowhere{"127.0.0.1", 1, std::chrono::milliseconds(200), "desk.test"};
  // The first two would add SMTP commands through a line break, the next two would change the
  // envelope through brackets or a second address, and the last is empty. The error code matters:
  // a refused connection to port 1 would fail as well, but not as an invalid argument.
  for (const char* bad :
       {"c@d.org>\r\nRCPT TO:<e@f.org", "c@d.org\nDATA", "<c@d.org>", "c@d.org,e@f.org", ""}) {
    auto status = mail::SendViaSmtp(nowhere, "a@b.org", bad, "x\r\n");
    ASSERT_FALSE(status.ok()) << bad;
    EXPECT_EQ(status.error().code, ErrorCode::kInvalidArgument) << bad;
  }
}

TEST(SmtpClientTest, ParsesRelaySettings) {
  struct Case {
    const char* text;
    const char* host;
    int port;  // 0 → refused
  };
  // A missing port means 25, and the brackets around an IPv6 address are removed from the host.
  // Port 70000 is above 65535, and an empty host, a port that is no number, an unclosed bracket or
  // a space in the host is refused.
  const std::vector<Case> cases = {
      {"mail.town.gov:2525", "mail.town.gov", 2525},
      {"mail.town.gov", "mail.town.gov", 25},
      {"[::1]:587", "::1", 587},
      {"127.0.0.1:25", "127.0.0.1", 25},
      {"mail:0", "", 0},
      {"mail:70000", "", 0},
      {":25", "", 0},
      {"mail:x", "", 0},
      {"[::1", "", 0},
      {"bad host:25", "", 0},
  };
  for (const auto& c : cases) {
    auto relay = mail::ParseSmtpRelay(c.text);
    EXPECT_EQ(relay.ok(), c.port != 0) << c.text;
    // Host and port are compared only for rows meant to parse, because the refused rows carry only
    // placeholders.
    if (relay.ok() && c.port != 0) {
      EXPECT_EQ(relay->host, c.host) << c.text;
      EXPECT_EQ(relay->port, c.port) << c.text;
    }
  }
}

TEST(LetterMailerTest, SendsThroughTheRelayWithTheRecipientsName) {
  FakeRelay relay;
  mail::MailSettings settings;
  settings.relay = relay.Relay();
  settings.from = "foil@town.gov";
  mail::LetterMailerService letters(settings);
  auto delivery =
      letters.Deliver({"ada@example.org", "Ada \"Countess\" Lovelace", "Your request", "Hello.\n"});
  EXPECT_EQ(delivery.state, "sent") << delivery.detail;
  // The second command, right after EHLO, carries the configured sender.
  EXPECT_EQ(relay.commands[1], "MAIL FROM:<foil@town.gov>");
  // The name goes into a quoted string with its inner quotes escaped by backslashes. The leading
  // line break in the searched text ties the match to the start of a header line.
  EXPECT_NE(relay.data.find("\r\nTo: \"Ada \\\"Countess\\\" Lovelace\" <ada@example.org>\r\n"),
            std::string::npos)
      << relay.data;
  EXPECT_NE(relay.data.find("\r\nSubject: Your request\r\n"), std::string::npos);
}

TEST(LetterMailerTest, RelayRefusalIsAFailedDeliveryWithTheReason) {
  FakeRelay relay("554 relay denied");
  mail::MailSettings settings;
  settings.relay = relay.Relay();
  mail::LetterMailerService letters(settings);
  auto delivery = letters.Deliver({"ada@example.org", "", "Your request", "Hello.\n"});
  EXPECT_EQ(delivery.state, "failed");
  // The mailer puts "mail relay: " before the SMTP client's own message, so the relay's words
  // reach the caller unchanged.
  EXPECT_EQ(delivery.detail, "mail relay: RCPT TO refused: 554 relay denied");
}

TEST(LetterMailerTest, WithoutARelayLettersGoToTheOutboxAndWithNeitherTheyFail) {
  // The process id keeps test runs at the same time apart, and the removal below clears what an
  // earlier run with the same id may have left, which would spoil the count of files.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("tavrimo-letter-outbox-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  mail::MailSettings settings;
  settings.outbox = dir;
  mail::LetterMailerService outbox(settings);
  auto delivery =
      outbox.Deliver({"ada@example.org", "Zoë Ñandú", "Ihr Antrag – Bescheid", "Hello.\n"});
  // A letter written to the outbox is "queued" and not "sent", since no relay has taken it.
  EXPECT_EQ(delivery.state, "queued");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".eml");
  // Binary mode keeps the line ends exactly as they were written.
  std::ifstream in(files[0], std::ios::binary);
  std::stringstream eml;
  eml << in.rdbuf();
  // Non-ASCII names and subjects travel as encoded words, never as raw header bytes.
  EXPECT_NE(eml.str().find("To: =?UTF-8?B?"), std::string::npos) << eml.str();
  EXPECT_NE(eml.str().find("Subject: =?UTF-8?B?"), std::string::npos);
  std::filesystem::remove_all(dir);

  // Default settings name neither a relay nor an outbox, so there is nowhere to put the letter and
  // the delivery fails with that reason.
  mail::LetterMailerService nothing{mail::MailSettings{}};
  auto failed = nothing.Deliver({"ada@example.org", "", "s", "b"});
  EXPECT_EQ(failed.state, "failed");
  EXPECT_EQ(failed.detail, "no mail relay or outbox is configured");
  // The mailer checks header fields itself too, whoever calls it.
  auto injected = outbox.Deliver({"ada@example.org", "Ada\r\nBcc: x@y.org", "s", "b"});
  EXPECT_EQ(injected.state, "failed");
}

}  // namespace
}  // namespace tavrimo::testing
