/*
 * Parses a mail file with GMime and turns each message into one text item followed by its
 * attachments. ReadMail opens the file and loops over the messages; the parser reports problems
 * through OnParserWarning into a ParseIssues that the loop inspects after each parse. EmitMessage
 * then checks the headers, sorts the MIME parts with CollectParts, and passes each item to the
 * sink after the meter has accepted it. The first error ends the reading, but items sent before it
 * have already reached the sink.
 */
#include "unpack/mail_reader.h"

#include <fcntl.h>
#include <gmime/gmime.h>

#include <memory>
#include <mutex>
#include <optional>

#include "unpack/utf8_text.h"

namespace tavrimo::unpack {
namespace {

// Drops one reference rather than deleting, since GMime streams, parsers and messages are
// reference-counted GObjects. Use GPtr for references this code owns, not for pointers borrowed
// from a message.
struct Unref {
  void operator()(void* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, Unref>;

// call_once makes the global GMime setup happen a single time even when several threads start
// reading mail together.
void InitGmimeOnce() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

/// Problems the parser reported while reading one message.
struct ParseIssues {
  // Empty until a problem from the list in OnParserWarning arrives. It is not reset between
  // messages, because ReadMail returns as soon as it is set.
  std::optional<std::string> critical;
};

// GMime calls this while g_mime_parser_construct_message runs. It cannot stop the parser, so it
// records the problem for ReadMail to act on afterwards.
void OnParserWarning(gint64, GMimeParserWarning code, const gchar* item, gpointer user_data) {
  auto* issues = static_cast<ParseIssues*>(user_data);
  const char* what = nullptr;
  switch (code) {
    case GMIME_CRIT_INVALID_HEADER_NAME:
      what = "an invalid header name";
      break;
    case GMIME_CRIT_CONFLICTING_HEADER:
      what = "conflicting headers";
      break;
    case GMIME_CRIT_CONFLICTING_PARAMETER:
      what = "conflicting header parameters";
      break;
    case GMIME_CRIT_MULTIPART_WITHOUT_BOUNDARY:
      what = "a multipart part without a boundary";
      break;
    case GMIME_CRIT_NESTING_OVERFLOW:
      what = "parts nested too deeply";
      break;
    case GMIME_CRIT_PART_WITHOUT_HEADERS_OR_CONTENT:
      what = "a part without headers or content";
      break;
    case GMIME_WARN_MALFORMED_MESSAGE:
      what = "a malformed message";
      break;
    // Other codes are tolerated: the message is still read.
    default:
      return;
  }
  // Keeps the first problem, since later ones are often consequences of it. The item text is cut
  // to 80 bytes before ToValidUtf8, so a character split by the cut is repaired.
  if (!issues->critical) {
    std::string text = std::string("malformed MIME: ") + what;
    if (item != nullptr && *item != '\0')
      text += " (" + ToValidUtf8(std::string(item).substr(0, 80)) + ")";
    issues->critical = text;
  }
}

std::string HeaderText(GMimeMessage* message, const char* name) {
  const char* value = g_mime_object_get_header(GMIME_OBJECT(message), name);
  return value != nullptr ? ToValidUtf8(value) : std::string();
}

// The list belongs to the message and must not be freed here, whereas the string made from it is a
// new allocation that needs g_free. FALSE leaves names readable instead of encoding them for
// transport.
std::string AddressText(GMimeMessage* message, GMimeAddressType type) {
  InternetAddressList* list = g_mime_message_get_addresses(message, type);
  if (list == nullptr || internet_address_list_length(list) == 0) return "";
  char* text = internet_address_list_to_string(list, nullptr, FALSE);
  std::string out = text != nullptr ? ToValidUtf8(text) : std::string();
  g_free(text);
  return out;
}

/// Every header name and raw value must be UTF-8 (RFC 6532 allows it unencoded; anything else
/// is a hostile or broken message).
Status CheckHeaders(GMimeObject* object, int index) {
  // Indexes count from 0 but error texts count from 1, so index 0 is reported as "message 1".
  GMimeHeaderList* headers = g_mime_object_get_header_list(object);
  const int count = headers != nullptr ? g_mime_header_list_get_count(headers) : 0;
  if (count == 0)
    return Error::InvalidArgument("message " + std::to_string(index + 1) + " has no headers");
  for (int i = 0; i < count; ++i) {
    GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
    const char* name = g_mime_header_get_name(header);
    const char* raw = g_mime_header_get_raw_value(header);
    if ((name != nullptr && !IsValidUtf8(name)) || (raw != nullptr && !IsValidUtf8(raw))) {
      return Error::InvalidArgument("message " + std::to_string(index + 1) +
                                    " has a header that is not valid UTF-8");
    }
  }
  return Status::Ok();
}

/// The decoded bytes of a leaf part.
std::string PartBytes(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) return "";
  GPtr<GMimeStream> memory(g_mime_stream_mem_new());
  // Writing the wrapper out undoes the transfer encoding, so a base64 part yields the original
  // file bytes.
  g_mime_data_wrapper_write_to_stream(content, memory.get());
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
  // The array belongs to the memory stream and goes away with it, so the bytes are copied out
  // here. The explicit length keeps NUL bytes inside binary parts.
  return std::string(reinterpret_cast<const char*>(array->data), array->len);
}

/// The bytes of an attached message (message/rfc822 part) as written on the wire.
std::string MessagePartBytes(GMimeMessagePart* part) {
  GMimeMessage* inner = g_mime_message_part_get_message(part);
  if (inner == nullptr) return "";
  GPtr<GMimeStream> memory(g_mime_stream_mem_new());
  // Writes the whole inner message, headers included, with its parts still encoded, so the result
  // can be read again as an .eml file. A null format means GMime's default options.
  g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, memory.get());
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
  return std::string(reinterpret_cast<const char*>(array->data), array->len);
}

/// Text of a body part in UTF-8, converted from its declared charset.
std::string BodyText(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) return "";
  GPtr<GMimeStream> memory(g_mime_stream_mem_new());
  // Bytes written to the filter stream pass through the charset converter and land in the memory
  // stream below it.
  GPtr<GMimeStream> filtered(g_mime_stream_filter_new(memory.get()));
  const char* charset = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
  if (charset != nullptr) {
    GMimeFilter* convert = g_mime_filter_charset_new(charset, "utf-8");
    // With no declared charset, or one that no converter exists for, the bytes pass unchanged and
    // the final ToValidUtf8 makes them valid.
    if (convert != nullptr) {
      g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), convert);
      // The filter stream took its own reference when the filter was added, so this one must be
      // released or it leaks.
      g_object_unref(convert);
    }
  }
  g_mime_data_wrapper_write_to_stream(content, filtered.get());
  // The converter may still hold back the last bytes; without the flush the end of the text could
  // be missing from the array.
  g_mime_stream_flush(filtered.get());
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
  return ToValidUtf8(std::string_view(reinterpret_cast<const char*>(array->data), array->len));
}

// Pointers borrowed from the message's part tree, so a PartWalk must not outlive that message.
struct PartWalk {
  GMimePart* text_body = nullptr;
  GMimePart* html_body = nullptr;
  std::vector<GMimeObject*> attachments;
};

// Sorts one part of a message. The first inline text/plain and the first inline text/html become
// the body candidates; other leaf parts, including a second inline text, become attachments.
// Multipart containers are skipped, as their children arrive in calls of their own.
void CollectParts(GMimeObject* parent, GMimeObject* part, gpointer data) {
  (void)parent;
  auto* walk = static_cast<PartWalk*>(data);
  // An attached message is kept whole, and its inner parts are not mixed with those of the outer
  // one.
  if (GMIME_IS_MESSAGE_PART(part)) {
    walk->attachments.push_back(part);
    return;
  }
  if (!GMIME_IS_PART(part)) return;
  GMimePart* leaf = GMIME_PART(part);
  GMimeContentType* type = g_mime_object_get_content_type(part);
  // A file name alone is enough: a text part named "notes.txt" is an attachment even when it is
  // marked inline.
  const bool attachment =
      g_mime_part_is_attachment(leaf) || g_mime_part_get_filename(leaf) != nullptr;
  if (!attachment && type != nullptr && g_mime_content_type_is_type(type, "text", "plain") &&
      walk->text_body == nullptr) {
    walk->text_body = leaf;
  } else if (!attachment && type != nullptr && g_mime_content_type_is_type(type, "text", "html") &&
             walk->html_body == nullptr) {
    walk->html_body = leaf;
  } else if (!GMIME_IS_MULTIPART(part)) {
    walk->attachments.push_back(part);
  }
}

/// HTML without its tags, for a message that has no plain-text body.
std::string StripTags(const std::string& html) {
  std::string out;
  bool in_tag = false;
  for (char c : html) {
    if (c == '<')
      in_tag = true;
    else if (c == '>') {
      in_tag = false;
      out += ' ';
    } else if (!in_tag)
      out += c;
  }
  return out;
}

// Sends the message text first and its attachments after it, so the sink has seen the parent
// before an item that refers to it by index.
Status EmitMessage(GMimeMessage* message, int index, LimitMeter& meter, const ItemSink& sink) {
  if (auto s = CheckHeaders(GMIME_OBJECT(message), index); !s) return s;
  const std::string from = AddressText(message, GMIME_ADDRESS_TYPE_FROM);
  const std::string to = AddressText(message, GMIME_ADDRESS_TYPE_TO);
  const std::string subject = HeaderText(message, "Subject");
  const std::string date = HeaderText(message, "Date");
  // Subject is read decoded (RFC 2047), the other two as written.
  const char* decoded_subject = g_mime_message_get_subject(message);
  const std::string subject_text =
      decoded_subject != nullptr ? ToValidUtf8(decoded_subject) : subject;
  nlohmann::json meta = {{"from", from},
                         {"to", to},
                         {"date", date},
                         {"subject", subject_text},
                         {"messageIndex", index}};

  PartWalk walk;
  if (GMimeObject* body = g_mime_message_get_mime_part(message); body != nullptr) {
    // Covers a message whose body is a single part. For a multipart body this call does nothing,
    // and the foreach below visits its children.
    CollectParts(nullptr, body, &walk);
    if (GMIME_IS_MULTIPART(body))
      g_mime_multipart_foreach(GMIME_MULTIPART(body), CollectParts, &walk);
  }
  std::string text =
      "From: " + from + "\nTo: " + to + "\nDate: " + date + "\nSubject: " + subject_text + "\n\n";
  // The HTML body is used just when there is no plain one; with both present the HTML version is
  // not sent.
  if (walk.text_body != nullptr)
    text += BodyText(walk.text_body);
  else if (walk.html_body != nullptr)
    text += StripTags(BodyText(walk.html_body));

  if (auto s = meter.AddEntry(); !s) return s;
  if (auto s = meter.AddBytes(text.size(), text.size()); !s) return s;
  UnpackedItem item;
  // The locator counts from 0 and the name from 1: index 2 gives "msg:2" and "message-3.txt".
  item.locator = "msg:" + std::to_string(index);
  item.name = "message-" + std::to_string(index + 1) + ".txt";
  item.content_type = "text/plain; charset=utf-8";
  item.bytes = std::move(text);
  item.item_kind = "message";
  item.thread_meta = meta;
  if (auto s = sink(std::move(item)); !s) return s;

  int ordinal = 0;
  for (GMimeObject* part : walk.attachments) {
    // Attached messages and files share this counter, which keeps locators such as "msg:2/att:1"
    // unique within the message.
    ++ordinal;
    UnpackedItem attachment;
    if (GMIME_IS_MESSAGE_PART(part)) {
      attachment.bytes = MessagePartBytes(GMIME_MESSAGE_PART(part));
      attachment.name = "attached-message-" + std::to_string(ordinal) + ".eml";
      attachment.content_type = "message/rfc822";
    } else {
      GMimePart* leaf = GMIME_PART(part);
      attachment.bytes = PartBytes(leaf);
      const char* filename = g_mime_part_get_filename(leaf);
      attachment.name = SafeLeafName(filename != nullptr ? filename : "",
                                     "attachment-" + std::to_string(ordinal));
      GMimeContentType* type = g_mime_object_get_content_type(part);
      char* mime = type != nullptr ? g_mime_content_type_get_mime_type(type) : nullptr;
      attachment.content_type =
          mime != nullptr ? ToValidUtf8(mime) : GuessContentType(attachment.name);
      g_free(mime);
      // Many senders label files with this generic type, so the name gets a say: "scan.pdf"
      // becomes application/pdf, while an unknown extension stays as it was.
      if (attachment.content_type == "application/octet-stream")
        attachment.content_type = GuessContentType(attachment.name);
    }
    if (auto s = meter.AddEntry(); !s) return s;
    if (auto s = meter.AddBytes(attachment.bytes.size(), attachment.bytes.size()); !s) return s;
    attachment.locator = "msg:" + std::to_string(index) + "/att:" + std::to_string(ordinal);
    attachment.item_kind = "attachment";
    attachment.thread_meta = meta;
    // Replacing messageIndex with parentMessageIndex marks the item as belonging to a message
    // rather than being one.
    attachment.thread_meta.erase("messageIndex");
    attachment.thread_meta["parentMessageIndex"] = index;
    if (auto s = sink(std::move(attachment)); !s) return s;
  }
  return Status::Ok();
}

}  // namespace

Status ReadMail(const std::filesystem::path& file, bool mailbox, LimitMeter& meter,
                const ItemSink& sink) {
  InitGmimeOnce();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error::IO("stored mail cannot be opened");
  GPtr<GMimeStream> stream(g_mime_stream_fs_new(fd));  // owns fd
  GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  // Mailbox format makes the parser split the file at its "From " lines; message format treats the
  // file as one message.
  g_mime_parser_set_format(parser.get(), mailbox ? GMIME_FORMAT_MBOX : GMIME_FORMAT_MESSAGE);
  ParseIssues issues;
  std::unique_ptr<GMimeParserOptions, decltype(&g_mime_parser_options_free)> options(
      g_mime_parser_options_new(), g_mime_parser_options_free);
  // The options keep a pointer to issues, which is therefore declared before them and destroyed
  // after them.
  g_mime_parser_options_set_warning_callback(options.get(), OnParserWarning, &issues);
  for (int index = 0;; ++index) {
    if (mailbox && g_mime_parser_eos(parser.get())) break;
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options.get()));
    // Tested before the null check because a recorded problem explains the failure better than the
    // general text, and because the parser can return a message despite one.
    if (issues.critical)
      return Error::InvalidArgument("message " + std::to_string(index + 1) + ": " +
                                    *issues.critical);
    if (!message) {
      return Error::InvalidArgument(mailbox && index == 0
                                        ? "not a mailbox (no \"From \" line starts it)"
                                        : "message " + std::to_string(index + 1) +
                                              " is not a valid e-mail message");
    }
    if (auto s = EmitMessage(message.get(), index, meter, sink); !s) return s;
    if (!mailbox) break;
  }
  return Status::Ok();
}

}  // namespace tavrimo::unpack
