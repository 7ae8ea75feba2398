#pragma once
// Writes a minimal Outlook personal-folders file (ANSI layout: 32-bit block ids, 512-byte pages)
// for tests: a message store, its top folder, one "Inbox" folder and the messages given, each
// message with at most one attachment held inline. Nothing is encrypted or compressed.
//
// Layout: the 512-byte header, one leaf page of the node tree, one leaf page of the block tree,
// then the data blocks, each padded to 64 bytes and closed by its block trailer. Property
// contexts and the attachment table are heaps with a single page map.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrimo::testing {

// Every block holds its whole value, so keep messages and attachments to a few kilobytes (the
// format's heaps address at most 64 KiB).
struct PstAttachment {
  std::string name;
  std::string content_type;
  std::string bytes;
};

struct PstMessage {
  std::string subject;
  std::string from_name;
  std::string from_address;
  std::string to;
  std::string body;
  std::int64_t sent_unix_seconds = 0;
  std::vector<PstAttachment> attachments;  // at most one
};

namespace pst_writer {

inline void Put16(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}
inline void Append16(std::string& out, std::uint32_t v) {
  out.append(2, '\0');
  Put16(out, out.size() - 2, v);
}
inline void Append32(std::string& out, std::uint32_t v) {
  out.append(4, '\0');
  Put32(out, out.size() - 4, v);
}

/// UTF-16LE of ASCII or UTF-8 text limited to the Basic Multilingual Plane.
inline std::string Utf16(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::uint32_t cp = c;
    std::size_t len = 1;
    if (c >= 0xE0 && i + 2 < text.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      len = 3;
    } else if (c >= 0xC0 && i + 1 < text.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      len = 2;
    }
    Append16(out, cp);
    i += len;
  }
  return out;
}

/// A heap on one block: allocations numbered from 1, addressed by HID (index << 5).
class Heap {
 public:
  std::uint32_t Add(std::string bytes) {
    items_.push_back(std::move(bytes));
    return static_cast<std::uint32_t>(items_.size()) << 5;
  }
  void Set(std::uint32_t hid, std::string bytes) { items_[(hid >> 5) - 1] = std::move(bytes); }
  /// The block: header (page-map offset, signature, client signature, root), allocations, map.
  std::string Block(std::uint8_t client_signature, std::uint32_t root) const {
    std::string out(12, '\0');
    out[2] = static_cast<char>(0xEC);
    out[3] = static_cast<char>(client_signature);
    Put32(out, 4, root);
    std::vector<std::uint32_t> starts;
    for (const auto& item : items_) {
      starts.push_back(static_cast<std::uint32_t>(out.size()));
      out += item;
    }
    starts.push_back(static_cast<std::uint32_t>(out.size()));
    if (out.size() % 2 != 0) out += '\0';
    Put16(out, 0, static_cast<std::uint32_t>(out.size()));
    Append16(out, static_cast<std::uint32_t>(items_.size()));
    Append16(out, 0);
    for (auto s : starts) Append16(out, s);
    return out;
  }

 private:
  std::vector<std::string> items_;
};

struct Property {
  std::uint16_t id;
  std::uint16_t type;
  std::string value;  // little-endian bytes
};

inline Property Int32(std::uint16_t id, std::uint32_t v) {
  std::string bytes;
  Append32(bytes, v);
  return {id, 0x0003, bytes};
}
inline Property Text(std::uint16_t id, const std::string& text) {
  return {id, 0x001F, Utf16(text)};
}
inline Property Binary(std::uint16_t id, const std::string& bytes) { return {id, 0x0102, bytes}; }
inline Property Time(std::uint16_t id, std::int64_t unix_seconds) {
  const auto ticks = static_cast<std::uint64_t>(unix_seconds + 11'644'473'600LL) * 10'000'000ull;
  std::string bytes;
  Append32(bytes, static_cast<std::uint32_t>(ticks & 0xFFFFFFFFu));
  Append32(bytes, static_cast<std::uint32_t>(ticks >> 32));
  return {id, 0x0040, bytes};
}

/// A property context: a heap whose root is a tree header over (id, type, value) records.
inline std::string PropertyContext(std::vector<Property> props) {
  std::sort(props.begin(), props.end(),
            [](const Property& a, const Property& b) { return a.id < b.id; });
  Heap heap;
  const std::uint32_t header = heap.Add(std::string(8, '\0'));
  const std::uint32_t records_hid = heap.Add("");
  std::string records;
  for (const auto& p : props) {
    Append16(records, p.id);
    Append16(records, p.type);
    const bool inline_value = p.type == 0x0003 || p.type == 0x000B || p.type == 0x0002;
    if (inline_value) {
      records += p.value.substr(0, 4);
    } else {
      Append32(records, heap.Add(p.value));
    }
  }
  heap.Set(records_hid, records);
  std::string bth(8, '\0');
  bth[0] = static_cast<char>(0xB5);
  bth[1] = 2;  // key: property id
  bth[2] = 6;  // entry: type and value
  Put32(bth, 4, records_hid);
  heap.Set(header, bth);
  return heap.Block(0xBC, header);
}

/// The attachment table of a message: one row per attachment, giving its sub-node id.
inline std::string AttachmentTable(const std::vector<std::uint32_t>& attachment_nids) {
  Heap heap;
  const std::uint32_t info_hid = heap.Add("");
  // Row index: a tree header over (row id, row index) records.
  std::string index_records;
  std::string rows;
  for (std::size_t i = 0; i < attachment_nids.size(); ++i) {
    Append32(index_records, attachment_nids[i]);
    Append16(index_records, static_cast<std::uint32_t>(i));
    Append32(rows, attachment_nids[i]);  // row id column
    Append32(rows, 1);                   // row version column
    rows += static_cast<char>(0xC0);     // both cells present
  }
  const std::uint32_t index_root = heap.Add(index_records);
  std::string index_header(8, '\0');
  index_header[0] = static_cast<char>(0xB5);
  index_header[1] = 4;
  index_header[2] = 2;
  Put32(index_header, 4, index_root);
  const std::uint32_t index_hid = heap.Add(index_header);
  const std::uint32_t rows_hid = heap.Add(rows);
  std::string info;
  info += static_cast<char>(0x7C);
  info += static_cast<char>(2);  // columns
  Append16(info, 8);             // end of the 4-byte cells
  Append16(info, 8);             // end of the 2-byte cells
  Append16(info, 8);             // end of the 1-byte cells
  Append16(info, 9);             // row size, with the cell-existence bitmap
  Append32(info, index_hid);
  Append32(info, rows_hid);
  Append32(info, 0);
  const std::pair<std::uint16_t, std::uint8_t> columns[] = {{0x67F2, 0}, {0x67F3, 1}};
  for (const auto& [id, bit] : columns) {
    Append32(info, (static_cast<std::uint32_t>(id) << 16) | 0x0003);
    Append16(info, bit * 4u);
    info += static_cast<char>(4);
    info += static_cast<char>(bit);
  }
  heap.Set(info_hid, info);
  return heap.Block(0x7C, info_hid);
}

/// A sub-node block: (node id, data block id, sub-node block id) per entry.
inline std::string SubnodeBlock(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& nodes) {
  std::string out;
  out += static_cast<char>(0x02);
  out += static_cast<char>(0x00);
  Append16(out, static_cast<std::uint32_t>(nodes.size()));
  for (const auto& [nid, bid] : nodes) {
    Append32(out, nid);
    Append32(out, bid);
    Append32(out, 0);
  }
  return out;
}

struct Node {
  std::uint32_t nid, bid_data, bid_sub, parent;
};

inline std::string Page(std::uint8_t type, std::uint32_t bid, const std::string& entries,
                        std::uint8_t count, std::uint8_t entry_size) {
  std::string page(512, '\0');
  page.replace(0, entries.size(), entries);
  page[0x1F0] = static_cast<char>(count);
  page[0x1F1] = static_cast<char>(496 / entry_size);
  page[0x1F2] = static_cast<char>(entry_size);
  page[0x1F3] = 0;  // leaf
  page[0x1F4] = static_cast<char>(type);
  page[0x1F5] = static_cast<char>(type);
  Put32(page, 0x1F8, bid);
  return page;
}

}  // namespace pst_writer

/// The bytes of a personal-folders file holding `messages` in one folder.
inline std::string MakePstFile(const std::vector<PstMessage>& messages) {
  using namespace pst_writer;
  constexpr std::uint32_t kStore = 0x21, kTop = 0x8022, kInbox = 0x8042;
  constexpr std::uint32_t kAttachmentTable = 0x671, kAttachment = 0x8005;
  std::vector<std::pair<std::uint32_t, std::string>> blocks;  // ascending block ids
  std::uint32_t next_bid = 4;
  const auto add_block = [&](std::string bytes, bool internal = false) {
    std::uint32_t bid = next_bid + (internal ? 2 : 0);
    next_bid += 4;
    blocks.emplace_back(bid, std::move(bytes));
    return bid;
  };
  std::vector<Node> nodes;

  std::string top_entry(4, '\0');
  top_entry += std::string(16, '\x11');  // the store's record key
  Append32(top_entry, kTop);
  nodes.push_back({kStore,
                   add_block(PropertyContext({Text(0x3001, "Personal Folders"),
                                              Binary(0x35E0, top_entry), Int32(0x35DF, 0x89)})),
                   0, 0});
  nodes.push_back({kTop,
                   add_block(PropertyContext({Text(0x3001, "Top of Personal Folders"),
                                              Int32(0x3602, 0), Int32(0x3603, 0)})),
                   0, 0});
  nodes.push_back(
      {kInbox,
       add_block(PropertyContext({Text(0x3001, "Inbox"), Text(0x3613, "IPF.Note"),
                                  Int32(0x3602, static_cast<std::uint32_t>(messages.size())),
                                  Int32(0x3603, 0)})),
       0, kTop});
  std::uint32_t message_nid = 0x200004;
  for (const auto& m : messages) {
    std::vector<Property> props = {Text(0x001A, "IPM.Note"),
                                   Text(0x0037, m.subject),
                                   Text(0x0042, m.from_name),
                                   Text(0x0065, m.from_address),
                                   Text(0x0E04, m.to),
                                   Time(0x0039, m.sent_unix_seconds),
                                   Int32(0x0E07, m.attachments.empty() ? 0x01 : 0x11),
                                   Text(0x1000, m.body)};
    const std::uint32_t data = add_block(PropertyContext(props));
    std::uint32_t sub = 0;
    if (!m.attachments.empty()) {
      const auto& a = m.attachments.front();
      const std::uint32_t table = add_block(AttachmentTable({kAttachment}));
      const std::uint32_t attachment = add_block(
          PropertyContext({Int32(0x0E20, static_cast<std::uint32_t>(a.bytes.size())),
                           Binary(0x3701, a.bytes), Text(0x3704, a.name), Int32(0x3705, 1),
                           Text(0x3707, a.name), Text(0x370E, a.content_type)}));
      sub = add_block(SubnodeBlock({{kAttachmentTable, table}, {kAttachment, attachment}}),
                      /*internal=*/true);
    }
    nodes.push_back({message_nid, data, sub, kInbox});
    message_nid += 0x20;
  }

  // Place the blocks after the header and the two pages.
  constexpr std::uint32_t kNbtAt = 0x200, kBbtAt = 0x400, kNbtBid = 0x10000, kBbtBid = 0x10004;
  std::string data_area;
  std::string bbt_entries;
  std::sort(blocks.begin(), blocks.end());
  for (const auto& [bid, bytes] : blocks) {
    const auto at = static_cast<std::uint32_t>(0x600 + data_area.size());
    std::string block = bytes;
    const std::size_t padded = (block.size() + 12 + 63) / 64 * 64;
    block.resize(padded - 12, '\0');
    Append16(block, static_cast<std::uint32_t>(bytes.size()));
    Append16(block, 0);
    Append32(block, bid);
    Append32(block, 0);
    data_area += block;
    Append32(bbt_entries, bid);
    Append32(bbt_entries, at);
    Append16(bbt_entries, static_cast<std::uint32_t>(bytes.size()));
    Append16(bbt_entries, 2);
  }
  std::string nbt_entries;
  for (const auto& n : nodes) {
    Append32(nbt_entries, n.nid);
    Append32(nbt_entries, n.bid_data);
    Append32(nbt_entries, n.bid_sub);
    Append32(nbt_entries, n.parent);
  }

  std::string header(512, '\0');
  header.replace(0, 4, "!BDN");
  header.replace(8, 2, "SM");
  Put16(header, 0x0A, 14);  // ANSI format
  Put16(header, 0x0C, 19);
  header[0x0E] = 1;
  header[0x0F] = 1;
  const auto eof = static_cast<std::uint32_t>(0x600 + data_area.size());
  Put32(header, 0xA8, eof);
  Put32(header, 0xB8, kNbtBid);
  Put32(header, 0xBC, kNbtAt);
  Put32(header, 0xC0, kBbtBid);
  Put32(header, 0xC4, kBbtAt);
  header[0x1CD] = 0;  // not encrypted

  std::string file = header;
  file += Page(0x81, kNbtBid, nbt_entries, static_cast<std::uint8_t>(nodes.size()), 16);
  file += Page(0x80, kBbtBid, bbt_entries, static_cast<std::uint8_t>(blocks.size()), 12);
  file += data_area;
  return file;
}

}  // namespace tavrimo::testing
