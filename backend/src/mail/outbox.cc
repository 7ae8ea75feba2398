/*
 * Builds the .eml text of a message and stores it as a file in the outbox folder. FormatEml is
 * pure text work that the SMTP path uses too; Write adds the time, the id and the file steps.
 * Write keeps no state between calls, and each message gets its own file name, which is what lets
 * several threads write at once.
 */
#include "mail/outbox.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <fstream>

#include "core/uuid.h"
#include "mail/address.h"

namespace tavrimo::mail {
namespace {

// Deletes line breaks and joins what is left: "Hi\r\nBcc: x" becomes "HiBcc: x", still one header.
std::string HeaderValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c != '\r' && c != '\n') out.push_back(c);
  }
  return out;
}

// gmtime_r fills a local struct, where gmtime would share one between threads. The offset is
// literal because the time is UTC: 0 gives "Thu, 01 Jan 1970 00:00:00 +0000" in the C locale.
std::string RfcDate(std::int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return buffer;
}

}  // namespace

std::string FormatEml(const MailMessage& message, const std::string& from,
                      const std::string& message_id, std::int64_t unix_seconds,
                      std::string_view to_name) {
  // RFC 2047 encoded words for non-ASCII text, so it survives every mail reader.
  const std::string subject = EncodeHeaderText(HeaderValue(message.subject));
  std::string eml;
  eml += "From: " + HeaderValue(from) + "\r\n";
  // The name is stripped before FormatMailbox, because a line break inside a Base64-encoded name
  // could no longer be found and removed afterwards.
  eml +=
      "To: " + HeaderValue(FormatMailbox(HeaderValue(to_name), HeaderValue(message.to))) + "\r\n";
  eml += "Subject: " + subject + "\r\n";
  eml += "Date: " + RfcDate(unix_seconds) + "\r\n";
  eml += "Message-ID: <" + HeaderValue(message_id) + ">\r\n";
  eml += "MIME-Version: 1.0\r\n";
  eml += "Content-Type: text/plain; charset=utf-8\r\n";
  // The second CRLF is the blank line that ends the headers. The body follows as raw UTF-8, hence
  // 8bit.
  eml += "Content-Transfer-Encoding: 8bit\r\n\r\n";
  for (std::size_t i = 0; i < message.text.size(); ++i) {
    const char c = message.text[i];
    // Only a bare LF gains a CR: "a\nb\r\n" becomes "a\r\nb\r\n".
    if (c == '\n' && (i == 0 || message.text[i - 1] != '\r')) eml += '\r';
    eml += c;
  }
  // An empty body adds nothing here, as the text already ends with the headers' CRLF.
  if (!eml.ends_with("\r\n")) eml += "\r\n";
  return eml;
}

OutboxMailer::OutboxMailer(std::filesystem::path outbox_dir, std::string from)
    : dir_(std::move(outbox_dir)), from_(std::move(from)) {}

std::string NewMessageId() { return NewUuid() + "@tavrimo.local"; }

Status OutboxMailer::Write(const MailMessage& message, std::string_view to_name,
                           std::string_view from_name) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) return Error::IO("cannot create the outbox " + dir_.string() + ": " + ec.message());
  const auto now = std::chrono::system_clock::now();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch());
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  // One id serves both the Message-ID and, by its first eight characters, the file name, which
  // keeps messages of the same millisecond apart.
  const std::string id = NewUuid();
  // Names sort by time, so the outbox reads in sending order.
  const std::string name = std::to_string(millis.count()) + "-" + id.substr(0, 8);
  const auto final_path = dir_ / (name + ".eml");
  // The temporary file lies in the same folder, so the rename stays within one file system and
  // replaces the name in a single step.
  const auto temp_path = dir_ / ("." + name + ".tmp");
  {
    // The inner block closes the stream before the mode is set and the file renamed.
    std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
    out << FormatEml(message, FormatMailbox(from_name, from_), id + "@tavrimo.local",
                     seconds.count(), to_name);
    // Flushing first brings a full disk or other buffered write error into the stream state tested
    // next.
    out.flush();
    if (!out) {
      std::filesystem::remove(temp_path, ec);
      return Error::IO("cannot write to the outbox " + dir_.string());
    }
  }
  // Messages may carry one-time codes: readable by the owner only.
  ::chmod(temp_path.c_str(), 0600);
  std::filesystem::rename(temp_path, final_path, ec);
  if (ec) {
    std::filesystem::remove(temp_path, ec);
    return Error::IO("cannot write to the outbox " + dir_.string());
  }
  return Status::Ok();
}

}  // namespace tavrimo::mail
