/*
 * Reads Outlook data files with libpst in a child process and rebuilds the items in the calling
 * process. ReadPst starts the child, where ReadInThisProcess opens the file, finds the top folder
 * and lets PstWalker go through the tree. The walker counts each item against the meter and sends
 * it as a frame of JSON header plus bytes. A last frame says "end" or "error"; if neither arrives,
 * ReadPst takes the file as damaged. Items already passed to the sink are not taken back when a
 * later one fails.
 */
#include "unpack/pst_reader.h"

#include <libpst/libpst.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "sandbox/child_process.h"
#include "unpack/utf8_text.h"

namespace tavrimo::unpack {
namespace {

// libpst trusts the file it reads (unchecked copies, unbounded recursion, abort on a failed
// check), so it runs in a child process of its own: a hostile file can at worst end that process,
// which the server reports as a damaged file. Items come back over a pipe, one frame each.

// A hostile file may describe folders inside folders without end.
constexpr int kMaxFolderDepth = 64;
// The reader gets this much processor time and this long in all; its memory is capped too
// (libpst holds whole items in memory).
constexpr std::chrono::seconds kReaderCpuTime{600};
constexpr std::chrono::seconds kReaderWallTime{900};
constexpr std::uint64_t kReaderBaseMemory = std::uint64_t{1} << 30;

// pst_close releases what libpst holds inside the structure but not the structure itself, which
// came from make_unique and so needs the delete.
struct ClosePst {
  void operator()(pst_file* file) const {
    pst_close(file);
    delete file;
  }
};
struct FreeItem {
  void operator()(pst_item* item) const { pst_freeItem(item); }
};
using ItemPtr = std::unique_ptr<pst_item, FreeItem>;

// libpst allocates with malloc, so its buffers must go back through free, not delete.
struct FreeBuffer {
  void operator()(char* data) const { std::free(data); }
};

/// Text of a libpst string as UTF-8 (converted from the item's code page when it is not).
std::string Text(pst_item* item, pst_string& value) {
  if (value.str == nullptr) return "";
  // Converts inside the item itself, which is why value is not const. The pointer may change, so
  // str is read again afterwards.
  if (!value.is_utf8) pst_convert_utf8(item, &value);
  return value.str != nullptr ? ToValidUtf8(value.str) : std::string();
}

/// A FILETIME (100 ns ticks since 1601) as an ISO 8601 UTC instant, or empty.
std::string IsoTime(const FILETIME* time) {
  if (time == nullptr) return "";
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
  constexpr std::uint64_t kUnixEpochTicks = 116'444'736'000'000'000ull;
  // Dates before 1970, including an all-zero FILETIME, give an empty string; the unsigned
  // subtraction below would wrap for them.
  if (ticks < kUnixEpochTicks) return "";
  // Ten million ticks make a second and the remainder is dropped: kUnixEpochTicks + 15,000,000
  // gives "1970-01-01T00:00:01Z".
  const std::time_t seconds = static_cast<std::time_t>((ticks - kUnixEpochTicks) / 10'000'000ull);
  std::tm parts{};
  if (gmtime_r(&seconds, &parts) == nullptr) return "";
  char out[32];
  if (std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) return "";
  return out;
}

std::string StripTags(const std::string& html) {
  std::string out;
  bool in_tag = false;
  for (char c : html) {
    if (c == '<') {
      in_tag = true;
    } else if (c == '>') {
      // The space keeps words apart that were separated by a tag alone: "a<br>b" becomes "a b".
      in_tag = false;
      out += ' ';
    } else if (!in_tag) {
      out += c;
    }
  }
  return out;
}

struct Headers {
  std::string from, to, date, subject;
};

// Gathers the header fields that both the text and the metadata use. An item without e-mail data,
// such as a contact, still gets its subject and creation date, with from and to left empty.
Headers HeadersOf(pst_item* item) {
  Headers h;
  h.subject = Text(item, item->subject);
  if (pst_item_email* email = item->email; email != nullptr) {
    std::string name = Text(item, email->outlook_sender_name);
    std::string address = Text(item, email->sender_address);
    if (address.empty()) address = Text(item, email->sender2_address);
    // With both parts present the result is "name <address>"; with one missing, the other stands
    // alone without brackets.
    h.from = name.empty() ? address : address.empty() ? name : name + " <" + address + ">";
    h.to = Text(item, email->sentto_address);
    h.date = IsoTime(email->sent_date != nullptr ? email->sent_date : email->arrival_date);
  }
  // Also reached when the sent or arrival date exists but lies before 1970, since IsoTime returns
  // empty for it.
  if (h.date.empty()) h.date = IsoTime(item->create_date);
  return h;
}

/// The readable text of an item: its headers and its plain (else HTML-stripped) body.
std::string MessageText(pst_item* item, const Headers& h) {
  std::string text = "From: " + h.from + "\nTo: " + h.to + "\nDate: " + h.date +
                     "\nSubject: " + h.subject + "\n\n";
  std::string body = Text(item, item->body);
  // HTML is the fallback for an empty plain body, and only e-mail items carry it.
  if (body.empty() && item->email != nullptr) body = StripTags(Text(item, item->email->htmlbody));
  return text + body;
}

class PstWalker {
 public:
  // Keeps references to all three arguments, so they must outlive the walker.
  PstWalker(pst_file& file, LimitMeter& meter, const ItemSink& sink)
      : file_(file), meter_(meter), sink_(sink) {}

  // Visits the children of folder depth first and sends the items it finds. The given folder
  // itself is not parsed, and the first error unwinds the whole recursion.
  Status Folder(pst_desc_tree* folder, int depth) {
    // The top folder has depth 0, so 64 levels below it are read and the next one ends the reading
    // with an error.
    if (depth > kMaxFolderDepth) return Error::InvalidArgument("folders nested too deeply");
    for (pst_desc_tree* d = folder != nullptr ? folder->child : nullptr; d != nullptr;
         d = d->next) {
      ItemPtr item(pst_parse_item(&file_, d, nullptr));
      if (!item) continue;  // a node that holds no item (tables, damaged records)
      if (item->folder != nullptr) {
        if (auto s = Folder(d, depth + 1); !s) return s;
      } else if (auto s = Message(item.get(), d->d_id); !s) {
        return s;
      }
    }
    return Status::Ok();
  }

 private:
  Status Message(pst_item* item, std::uint64_t node_id) {
    // Numbers follow the order of the walk across all folders, so a message index is unique in the
    // whole file and not just in its folder.
    const int index = next_index_++;
    const Headers h = HeadersOf(item);
    nlohmann::json meta = {{"from", h.from},
                           {"to", h.to},
                           {"date", h.date},
                           {"subject", h.subject},
                           {"messageIndex", index}};
    std::string text = MessageText(item, h);
    if (auto s = meter_.AddEntry(); !s) return s;
    if (auto s = meter_.AddBytes(text.size(), text.size()); !s) return s;
    // Built from the node id stored in the file rather than from the running index, so it does not
    // depend on the order of the walk.
    const std::string locator = "pst:" + std::to_string(node_id);
    UnpackedItem message;
    message.locator = locator;
    message.name = "message-" + std::to_string(index + 1) + ".txt";
    message.content_type = "text/plain; charset=utf-8";
    message.bytes = std::move(text);
    message.item_kind = "message";
    // Copied, not moved, because each attachment below starts from the same metadata.
    message.thread_meta = meta;
    if (auto s = sink_(std::move(message)); !s) return s;

    int ordinal = 0;
    for (pst_item_attach* a = item->attach; a != nullptr; a = a->next) {
      ++ordinal;
      UnpackedItem attachment;
      // Fills in bytes, name and type and does the counting for the attachment; the loop adds the
      // locator and the link to the parent.
      if (auto s = AttachmentBytes(item, a, ordinal, attachment); !s) return s;
      attachment.locator = locator + "/att:" + std::to_string(ordinal);
      attachment.item_kind = "attachment";
      attachment.thread_meta = meta;
      attachment.thread_meta.erase("messageIndex");
      attachment.thread_meta["parentMessageIndex"] = index;
      if (auto s = sink_(std::move(attachment)); !s) return s;
    }
    return Status::Ok();
  }

  // Counts the attachment as an entry first, before anything is read for it. One whose data cannot
  // be found still succeeds, with empty bytes.
  Status AttachmentBytes(pst_item* item, pst_item_attach* a, int ordinal, UnpackedItem& out) {
    if (auto s = meter_.AddEntry(); !s) return s;
    if (a->method == PST_ATTACH_EMBEDDED) {
      // An attached message: its text, like any other message (its own attachments stay inside).
      pst_desc_tree node{};
      // libpst parses from a tree node, so a temporary one is built around the attachment's
      // descriptor. id2_head gives it the attachment's own table for finding the inner item's
      // data.
      node.desc = pst_getID(&file_, a->i_id);
      ItemPtr inner(node.desc != nullptr ? pst_parse_item(&file_, &node, a->id2_head) : nullptr);
      out.bytes = inner ? MessageText(inner.get(), HeadersOf(inner.get())) : std::string();
      out.name = "attached-message-" + std::to_string(ordinal) + ".txt";
      out.content_type = "text/plain; charset=utf-8";
      return meter_.AddBytes(out.bytes.size(), out.bytes.size());
    }
    // The stored size is checked before libpst reads the bytes into memory.
    std::uint64_t declared = a->data.data != nullptr ? a->data.size : 0;
    if (a->data.data == nullptr && a->i_id != 0) {
      // The larger of the stored and the inflated size counts, so data that is compressed in the
      // file is judged by what it expands to.
      if (const pst_index_ll* index = pst_getID(&file_, a->i_id); index != nullptr)
        declared = std::max(index->size, index->inflated_size);
    }
    // AddBytes is certain to refuse here, as declared is over the item limit; calling it gives the
    // usual error text. Sizes that pass are not counted yet, which avoids adding the same bytes
    // twice.
    if (declared > meter_.limits().max_entry_bytes) return meter_.AddBytes(declared, declared);
    if (a->data.data != nullptr) {
      out.bytes.assign(a->data.data, a->data.size);
    } else if (a->i_id != 0) {
      pst_binary read = pst_attach_to_mem(&file_, a);
      // Takes ownership at once, so the buffer is freed on each way out. A failed read leaves it
      // null and the bytes empty.
      std::unique_ptr<char, FreeBuffer> owned(read.data);
      if (owned) out.bytes.assign(owned.get(), read.size);
    }
    if (auto s = meter_.AddBytes(out.bytes.size(), out.bytes.size()); !s) return s;
    // libpst keeps the long file name in filename2 and the short one in filename1, so the long one
    // is preferred.
    std::string name = Text(item, a->filename2);
    if (name.empty()) name = Text(item, a->filename1);
    out.name = SafeLeafName(name, "attachment-" + std::to_string(ordinal));
    out.content_type = Text(item, a->mimetype);
    if (out.content_type.empty() || out.content_type == "application/octet-stream")
      out.content_type = GuessContentType(out.name);
    return Status::Ok();
  }

  pst_file& file_;
  LimitMeter& meter_;
  const ItemSink& sink_;
  // Shared by all folders of one walk; Message takes the next value before it does anything that
  // can fail.
  int next_index_ = 0;
};

// Searches depth first: a node, then its children, then its next sibling. Nodes deeper than
// kMaxFolderDepth are not looked at, which bounds the recursion, and null means not found.
pst_desc_tree* FindNode(pst_desc_tree* list, std::uint64_t id, int depth) {
  for (pst_desc_tree* d = list; d != nullptr && depth <= kMaxFolderDepth; d = d->next) {
    if (d->d_id == id) return d;
    if (pst_desc_tree* found = FindNode(d->child, id, depth + 1); found != nullptr) return found;
  }
  return nullptr;
}

/// Reads libpst's view of `file` and sends every item as a frame (runs in the child process).
Status ReadInThisProcess(const std::filesystem::path& file, LimitMeter& meter, int fd) {
  // pst_open fills the structure; pst_close is only valid after it succeeded.
  auto opened = std::make_unique<pst_file>();
  if (pst_open(opened.get(), file.c_str(), "utf-8") != 0)
    return Error::InvalidArgument("not an Outlook data file (.pst) this server can read");
  // Ownership moves to the closing deleter only now. On the failed open above, the plain
  // unique_ptr frees the structure without calling pst_close.
  std::unique_ptr<pst_file, ClosePst> pst(opened.release());
  // Builds the node tree behind d_head, so it has to run before FindNode searches that tree.
  pst_load_index(pst.get());
  pst_load_extended_attributes(pst.get());  // named properties; a file without them still reads

  // The message store names the top of the folder tree.
  constexpr std::uint64_t kMessageStoreNode = 0x21;
  pst_desc_tree* store_node = FindNode(pst->d_head, kMessageStoreNode, 0);
  if (store_node == nullptr)
    return Error::InvalidArgument("the Outlook data file's index is damaged or empty");
  ItemPtr store(pst_parse_item(pst.get(), store_node, nullptr));
  if (!store || store->message_store == nullptr)
    return Error::InvalidArgument("the Outlook data file's message store is damaged");
  pst_desc_tree* top = pst_getTopOfFolders(pst.get(), store.get());
  if (top == nullptr) return Error::InvalidArgument("the Outlook data file has no folders");
  const ItemSink send = [fd](UnpackedItem&& item) -> Status {
    const nlohmann::json header = {{"locator", item.locator},
                                   {"name", item.name},
                                   {"contentType", item.content_type},
                                   {"kind", item.item_kind},
                                   {"meta", item.thread_meta}};
    // A failed write means nobody reads the pipe any more. The error travels back through the
    // walker and ends the walk early.
    if (!sandbox::WriteFrame(fd, header, item.bytes))
      return Error::IO("the server stopped listening");
    return Status::Ok();
  };
  PstWalker walker(*pst, meter, send);
  return walker.Folder(top, 0);
}

// Gives an empty string for a field that is missing or not a string, where get<std::string> alone
// would throw on the wrong type.
std::string TextField(const nlohmann::json& header, const char* name) {
  auto it = header.find(name);
  return it != header.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Status ReadPst(const std::filesystem::path& file, LimitMeter& meter, const ItemSink& sink) {
  sandbox::ChildLimits limits;
  limits.wall_time = kReaderWallTime;
  limits.cpu_time = kReaderCpuTime;
  // With the default item limit this is 1 GiB + 4 * 100 MiB = 1424 MiB, leaving room for several
  // copies of the largest item.
  limits.memory_bytes = kReaderBaseMemory + 4 * meter.limits().max_entry_bytes;
  limits.max_reply_bytes = meter.limits().max_entry_bytes;
  auto child = sandbox::ChildProcess::Start(
      [&](int fd) {
        const Status read = ReadInThisProcess(file, meter, fd);
        // This closing frame lets the other side tell a complete reading from a child that died
        // midway. Only the message of an error crosses the pipe, so ReadPst makes it an
        // InvalidArgument again.
        nlohmann::json last = {{"end", true}};
        if (!read) last = {{"error", read.error().message}};
        sandbox::WriteFrame(fd, last, "");
      },
      limits);
  if (!child) return Error::IO("cannot start the Outlook data file reader");
  Status result = Status::Ok();
  bool finished = false;
  int items = 0;
  nlohmann::json header;
  std::string payload;
  // Ends on a closing frame, on a sink error or damaged frame, or when Next has no more to give;
  // the code after the loop tells these apart.
  while (!finished && child->Next(header, payload)) {
    if (header.contains("end")) {
      finished = true;
    } else if (header.contains("error")) {
      finished = true;
      result = Error::InvalidArgument(TextField(header, "error"));
    } else {
      UnpackedItem item;
      item.locator = TextField(header, "locator");
      item.name = TextField(header, "name");
      item.content_type = TextField(header, "contentType");
      item.item_kind = TextField(header, "kind");
      if (auto meta = header.find("meta"); meta != header.end() && meta->is_object())
        item.thread_meta = *meta;
      item.bytes = std::move(payload);
      // A moved-from string has an unspecified value, so it is cleared before Next uses it again.
      payload.clear();
      // The walker gives both fields a value for each item it sends, so an empty one means that
      // the frame is damaged.
      if (item.locator.empty() || item.name.empty()) {
        result = Error::InvalidArgument("the Outlook data file reader sent a damaged reply");
        break;
      }
      ++items;
      result = sink(std::move(item));
      if (!result) break;
    }
  }
  const std::string stopped = child->Finish();
  // Must come before the finished test: a sink error leaves the loop with finished still false,
  // and would otherwise be reported as a damaged file.
  if (!result) return result;
  if (!finished) {
    // The reader died (or was stopped) on something in the file.
    return Error::InvalidArgument(
        "the Outlook data file is damaged (" +
        (stopped.empty() ? "reading it stopped after " + std::to_string(items) + " items"
                         : "its reader was stopped: " + stopped) +
        ")");
  }
  return result;
}

}  // namespace tavrimo::unpack
