/*
 * Puts one yes-or-no question to a bot-check provider over HTTP and blocks until it is answered,
 * fails or runs out of time. Create turns the configured URL into host, port and target once;
 * SiteVerify then builds the form body and gives it to a fresh Question, which connects, does the
 * TLS handshake if needed, writes the request and reads the reply. Those steps share one deadline
 * and one private io_context, so they must run in that order. A refusal by the provider is a false
 * result, while trouble in reaching or understanding it is an error.
 */
#include "portal/siteverify_client.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace tavrimo::portal {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

bool IsLoopbackHost(std::string_view host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

// Works byte by byte, so UTF-8 text needs no special care: "é" (bytes C3 A9) becomes "%C3%A9", and
// a space becomes "%20" rather than "+".
std::string FormEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char raw : text) {
    // std::isalnum is undefined for negative values, and a plain char above 0x7F may be negative;
    // the shift below needs the unsigned value too.
    const auto c = static_cast<unsigned char>(raw);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

/// One question to the provider. Every step runs the io_context until the step's handler ran or
/// the overall deadline passed; a late step closes the connection so nothing is left pending.
class Question {
 public:
  // The deadline is fixed here, so the time limit covers all steps together rather than each one.
  // `address` is kept by reference and must outlive the question.
  Question(const SiteVerifyOptions& options, const VerifyAddress& address)
      : address_(address), deadline_(Clock::now() + options.timeout) {
    if (address.tls) {
      tls_context_.emplace(asio::ssl::context::tls_client);
      boost::system::error_code ec;
      if (options.ca_file.empty())
        tls_context_->set_default_verify_paths(ec);
      else
        tls_context_->load_verify_file(options.ca_file, ec);
      // A constructor cannot return an error, so it is stored; Ask reports it before anything is
      // sent.
      setup_error_ = ec;
      tls_context_->set_verify_mode(asio::ssl::verify_peer);
      tls_.emplace(io_, *tls_context_);
      // verify_peer alone accepts a valid certificate for some other name; this callback also ties
      // the certificate to the host that was asked for.
      tls_->set_verify_callback(asio::ssl::host_name_verification(address.host));
      // The provider serves several names from one address: say which one is meant.
      // (What SSL_set_tlsext_host_name expands to, without its C cast.)
      if (SSL_ctrl(tls_->native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                   static_cast<void*>(const_cast<char*>(address.host.c_str()))) != 1)
        setup_error_ = asio::error::invalid_argument;
    }
  }

  Result<bool> Ask(const std::string& form) {
    if (setup_error_)
      return Error::IO("the certificate authorities could not be read: " + setup_error_.message());
    if (auto s = Connect(); !s) return s.error();
    if (tls_) {
      // would_block serves as the mark for "handler has not run yet", which is what Wait tests.
      // Each step must set it again before it starts.
      boost::system::error_code result = asio::error::would_block;
      tls_->async_handshake(asio::ssl::stream_base::client,
                            [&](const boost::system::error_code& ec) { result = ec; });
      if (auto s = Wait(result, "the secure connection to the bot-check provider"); !s)
        return s.error();
    }
    http::request<http::string_body> request{http::verb::post, address_.target, 11};
    request.set(http::field::host, address_.host);
    request.set(http::field::user_agent, "tavrimo-backend");
    request.set(http::field::content_type, "application/x-www-form-urlencoded");
    request.set(http::field::accept, "application/json");
    request.set(http::field::connection, "close");
    request.body() = form;
    // Derives Content-Length from the body, so it has to come after the body is set.
    request.prepare_payload();

    boost::system::error_code result = asio::error::would_block;
    auto on_write = [&](const boost::system::error_code& ec, std::size_t) { result = ec; };
    if (tls_)
      http::async_write(*tls_, request, on_write);
    else
      http::async_write(socket_, request, on_write);
    if (auto s = Wait(result, "sending to the bot-check provider"); !s) return s.error();

    // The parser is used instead of a plain response because it takes size limits; an answer
    // beyond them ends the read with an error instead of filling memory.
    http::response_parser<http::string_body> parser;
    parser.body_limit(kMaxAnswerBytes);
    parser.header_limit(16 * 1024);
    beast::flat_buffer buffer;
    result = asio::error::would_block;
    auto on_read = [&](const boost::system::error_code& ec, std::size_t) { result = ec; };
    if (tls_)
      http::async_read(*tls_, buffer, parser, on_read);
    else
      http::async_read(socket_, buffer, parser, on_read);
    if (auto s = Wait(result, "reading the bot-check provider's answer"); !s) return s.error();
    const auto& response = parser.get();
    return ReadSiteVerifyAnswer(static_cast<int>(response.result_int()), response.body());
  }

 private:
  // With TLS the connection lives inside the stream and socket_ stays unopened, so connecting and
  // closing must go through here to reach the right socket.
  tcp::socket& Socket() { return tls_ ? tls_->next_layer() : socket_; }

  Status Connect() {
    tcp::resolver resolver(io_);
    boost::system::error_code result = asio::error::would_block;
    tcp::resolver::results_type endpoints;
    // Brackets belong to the URL form only; the resolver wants the bare address, so "[::1]"
    // becomes "::1".
    const std::string host = address_.host.starts_with('[')
                                 ? address_.host.substr(1, address_.host.size() - 2)
                                 : address_.host;
    resolver.async_resolve(
        host, address_.port,
        [&](const boost::system::error_code& ec, tcp::resolver::results_type found) {
          result = ec;
          endpoints = std::move(found);
        });
    // Closing the socket does not end a name look-up, so this step hands Wait its own way to
    // cancel.
    if (auto s = Wait(result, "looking up the bot-check provider", [&] { resolver.cancel(); }); !s)
      return s;
    result = asio::error::would_block;
    asio::async_connect(
        Socket(), endpoints,
        [&](const boost::system::error_code& ec, const tcp::endpoint&) { result = ec; });
    return Wait(result, "connecting to the bot-check provider");
  }

  // Runs the step that was just started and turns its outcome into a Status. `result` must be the
  // variable the step's handler writes to, and it must hold would_block on entry.
  Status Wait(boost::system::error_code& result, std::string_view step,
              const std::function<void()>& cancel = {}) {
    // A run that finished its work leaves the io_context stopped, and without a restart the next
    // run would return at once.
    io_.restart();
    io_.run_until(deadline_);
    if (result == asio::error::would_block) {
      boost::system::error_code ignored;
      if (cancel) cancel();
      Socket().close(ignored);
      io_.restart();
      // The handlers refer to local variables of the caller, so the aborted operation has to
      // deliver its handler before this returns and those variables go away.
      io_.run();
      return Error::IO("timed out " + std::string(step));
    }
    if (result && result != http::error::end_of_stream)
      return Error::IO(std::string(step) + " failed: " + result.message());
    return Status::Ok();
  }

  const VerifyAddress& address_;
  Clock::time_point deadline_;
  // Order matters: members are destroyed in reverse, so the socket and the TLS stream go before
  // the io_context and the TLS context they depend on.
  asio::io_context io_;
  tcp::socket socket_{io_};
  std::optional<asio::ssl::context> tls_context_;
  std::optional<asio::ssl::stream<tcp::socket>> tls_;
  boost::system::error_code setup_error_;
};

}  // namespace

Result<VerifyAddress> ParseVerifyAddress(std::string_view url) {
  VerifyAddress address;
  std::string_view rest;
  if (url.starts_with("https://")) {
    rest = url.substr(8);
  } else if (url.starts_with("http://")) {
    address.tls = false;
    rest = url.substr(7);
  } else {
    return Error::InvalidArgument("the bot-check verify address must start with https://");
  }
  const auto slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  address.target = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos)
      return Error::InvalidArgument("the bot-check verify address has a broken host");
    host = authority.substr(0, close + 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':')
        return Error::InvalidArgument("the bot-check verify address has a broken host");
      port = authority.substr(close + 2);
    }
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  // Rejecting "@" rules out user names in the URL; rejecting blanks and line breaks keeps the
  // values from splitting the request line or the Host header.
  if (host.empty() || host.find_first_of("@ \t\r\n") != std::string_view::npos ||
      address.target.find_first_of(" \t\r\n") != std::string::npos)
    return Error::InvalidArgument("the bot-check verify address has a broken host or path");
  if (!port.empty()) {
    int number = 0;
    for (const char c : port) {
      // Checking the range at each digit also prevents overflow: the number is at most 65535
      // before it is multiplied. For "65536", 6553 * 10 + 6 passes the limit and is refused.
      if (c < '0' || c > '9' || (number = number * 10 + (c - '0')) > 65535)
        return Error::InvalidArgument("the bot-check verify address has a broken port");
    }
    if (number == 0)
      return Error::InvalidArgument("the bot-check verify address has a broken port");
  }
  address.host = std::string(host);
  address.port = port.empty() ? (address.tls ? "443" : "80") : std::string(port);
  // The secret travels in the body: never in the clear across a network.
  if (!address.tls && !IsLoopbackHost(address.host))
    return Error::InvalidArgument(
        "the bot-check verify address must use https (plain http only to this machine)");
  return address;
}

std::string SiteVerifyForm(std::string_view secret, std::string_view token,
                           std::string_view remote_ip) {
  std::string form = "secret=" + FormEscape(secret) + "&response=" + FormEscape(token);
  if (!remote_ip.empty()) form += "&remoteip=" + FormEscape(remote_ip);
  return form;
}

Result<bool> ReadSiteVerifyAnswer(int http_status, std::string_view body) {
  if (http_status != 200)
    return Error::IO("the bot-check provider answered HTTP " + std::to_string(http_status));
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // ends in the error below.
  const auto answer = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!answer.is_object()) return Error::IO("the bot-check provider's answer is not JSON");
  const auto success = answer.find("success");
  // Only a real JSON boolean counts; the string "true" or the number 1 is an error, not a yes.
  if (success == answer.end() || !success->is_boolean())
    return Error::IO("the bot-check provider's answer has no success field");
  return success->get<bool>();
}

Result<std::unique_ptr<SiteVerifyClient>> SiteVerifyClient::Create(SiteVerifyOptions options) {
  auto address = ParseVerifyAddress(options.verify_url);
  if (!address) return address.error();
  // With zero or less the deadline would already have passed when the first step starts.
  if (options.timeout <= std::chrono::milliseconds::zero())
    return Error::InvalidArgument("the bot-check time limit must be positive");
  return std::make_unique<SiteVerifyClient>(std::move(options), std::move(*address));
}

Result<bool> SiteVerifyClient::SiteVerify(const std::string& secret, std::string_view token,
                                          const std::string& remote_ip) {
  // A new Question per call keeps connection state off the client, so calls on different threads
  // share only options_ and address_, which are just read here.
  Question question(options_, address_);
  return question.Ask(SiteVerifyForm(secret, token, remote_ip));
}

}  // namespace tavrimo::portal
