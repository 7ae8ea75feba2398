/*
 * Turns the bytes of an e-mail into one plain UTF-8 text: address, date and subject lines, a blank
 * line, the body, then a list of attachments. EmailPageText parses the message with GMime and
 * walks its parts once, letting CollectPageParts note the first plain and first HTML body and the
 * names of the rest. Plain text is preferred; HTML is used only without it, with its tags
 * stripped. The noted parts are borrowed from the parsed message, so it must outlive them.
 */
#include "render/email_page.h"

#include <gmime/gmime.h>

#include <memory>
#include <mutex>
#include <vector>

namespace tavrimo::render {
namespace {

// Lets a unique_ptr release GMime objects by dropping one reference. Use it only for references
// the code owns, not for pointers borrowed from a message.
struct GObjectUnref {
  void operator()(void* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GmimePtr = std::unique_ptr<T, GObjectUnref>;

void InitGmimeForPages() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

std::string EmailValidText(std::string_view text) {
  // Replaces invalid sequences with U+FFFD, so header and body bytes in a wrong or undeclared
  // encoding cannot break the UTF-8 of the page.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

std::string EmailAddressLine(GMimeMessage* message, GMimeAddressType type) {
  // The list belongs to the message and is not released here, whereas the string made from it is
  // ours to free.
  InternetAddressList* list = g_mime_message_get_addresses(message, type);
  if (list == nullptr) return "";
  char* text = internet_address_list_to_string(list, nullptr, FALSE);
  std::string out = text != nullptr ? EmailValidText(text) : "";
  g_free(text);
  return out;
}

/// A part's text in UTF-8, converted from its declared character set.
std::string EmailPartText(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) return "";
  GmimePtr<GMimeStream> memory(g_mime_stream_mem_new());
  GmimePtr<GMimeStream> filtered(g_mime_stream_filter_new(memory.get()));
  const char* charset = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
  if (charset != nullptr) {
    GMimeFilter* convert = g_mime_filter_charset_new(charset, "utf-8");
    // For a character set the converter does not know, no filter is added: the bytes pass
    // unconverted and EmailValidText replaces what is not UTF-8.
    if (convert != nullptr) {
      g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), convert);
      // The stream holds its own reference to the filter, so ours is dropped at once.
      g_object_unref(convert);
    }
  }
  // Writing through the wrapper also undoes the transfer encoding, such as base64, before the
  // character set is converted.
  g_mime_data_wrapper_write_to_stream(content, filtered.get());
  // The converter may hold back bytes until it is flushed, so the array is read only afterwards.
  g_mime_stream_flush(filtered.get());
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
  return EmailValidText(std::string_view(reinterpret_cast<const char*>(array->data), array->len));
}

struct PageParts {
  GMimePart* text = nullptr;
  GMimePart* html = nullptr;
  std::vector<std::string> attachments;
};

void CollectPageParts(GMimeObject* /*parent*/, GMimeObject* part, gpointer data) {
  auto* parts = static_cast<PageParts*>(data);
  // An attached message is listed but not entered, so its text cannot be taken for this message's
  // body.
  if (GMIME_IS_MESSAGE_PART(part)) {
    parts->attachments.emplace_back("attached message");
    return;
  }
  if (!GMIME_IS_PART(part)) return;
  GMimePart* leaf = GMIME_PART(part);
  GMimeContentType* type = g_mime_object_get_content_type(part);
  const char* filename = g_mime_part_get_filename(leaf);
  // A file name alone makes a part an attachment, even if it is marked inline: a named text file
  // is listed, not shown as the body.
  const bool attachment = g_mime_part_is_attachment(leaf) || filename != nullptr;
  if (!attachment && type != nullptr && g_mime_content_type_is_type(type, "text", "plain")) {
    if (parts->text == nullptr) parts->text = leaf;
  } else if (!attachment && type != nullptr && g_mime_content_type_is_type(type, "text", "html")) {
    if (parts->html == nullptr) parts->html = leaf;
  } else {
    parts->attachments.push_back(filename != nullptr ? EmailValidText(filename) : "unnamed part");
  }
}

std::string EmailWithoutTags(const std::string& html) {
  std::string out;
  bool in_tag = false;
  for (char c : html) {
    if (c == '<') {
      in_tag = true;
    } else if (c == '>') {
      in_tag = false;
      // The space keeps words apart that only tags separated: "Hi<br>Bob" becomes "Hi Bob".
      // Entities such as &amp; stay as written.
      out += ' ';
    } else if (!in_tag) {
      out += c;
    }
  }
  return out;
}

}  // namespace

Result<std::string> EmailPageText(std::string_view bytes) {
  InitGmimeForPages();
  GmimePtr<GMimeStream> stream(
      g_mime_stream_mem_new_with_buffer(bytes.data(), static_cast<gsize>(bytes.size())));
  GmimePtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
  GmimePtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!message) return Error::InvalidArgument("this file is not an e-mail message");

  std::string page;
  const auto line = [&](const char* name, const std::string& value) {
    if (!value.empty()) page += std::string(name) + ": " + value + "\n";
  };
  line("From", EmailAddressLine(message.get(), GMIME_ADDRESS_TYPE_FROM));
  line("To", EmailAddressLine(message.get(), GMIME_ADDRESS_TYPE_TO));
  line("Cc", EmailAddressLine(message.get(), GMIME_ADDRESS_TYPE_CC));
  const char* date = g_mime_object_get_header(GMIME_OBJECT(message.get()), "Date");
  line("Date", date != nullptr ? EmailValidText(date) : "");
  const char* subject = g_mime_message_get_subject(message.get());
  line("Subject", subject != nullptr ? EmailValidText(subject) : "");
  page += "\n";

  PageParts parts;
  if (GMimeObject* body = g_mime_message_get_mime_part(message.get()); body != nullptr) {
    // The walk below visits only a multipart's children, so a body that is a single part has to be
    // handed over here. For a multipart this call adds nothing.
    CollectPageParts(nullptr, body, &parts);
    if (GMIME_IS_MULTIPART(body))
      g_mime_multipart_foreach(GMIME_MULTIPART(body), CollectPageParts, &parts);
  }
  if (parts.text != nullptr)
    page += EmailPartText(parts.text);
  else if (parts.html != nullptr)
    page += EmailWithoutTags(EmailPartText(parts.html));
  if (!parts.attachments.empty()) {
    page += "\n\n";
    for (const auto& name : parts.attachments) page += "Attachment: " + name + "\n";
  }
  return page;
}

}  // namespace tavrimo::render
