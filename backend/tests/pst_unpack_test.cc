// Unpacking Outlook personal-folders files: messages and their attachment become children like
// a mailbox's, re-extraction makes no duplicates, and damaged or hostile files (including one
// that crashes the PST library) end the container failed with a reason while the server goes on.
#include <gtest/gtest.h>

#include <map>

#include "file_jobs_fixture.h"
#include "pst_fixture.h"
#include "unpack/container_kind.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Together the two messages unpack to three children, since only the second has an attachment. The
// dash in the second subject takes three bytes in UTF-8, which exercises the fixture's UTF-16
// conversion. The send times are 60 seconds apart, and 1'767'625'320 is 2026-01-05T15:02:00Z.
std::vector<PstMessage> TwoMessages() {
  PstMessage first{"Culvert repair",
                   "Clerk One",
                   "clerk1@example.com",
                   "Records Office",
                   "The culvert on Mill Road needs work.",
                   1'767'625'260,
                   {}};
  PstMessage second{"Re: Culvert repair — estimate",
                    "Clerk Two",
                    "clerk2@example.com",
                    "Records Office",
                    "Estimate attached.",
                    1'767'625'320,
                    {{"estimate.txt", "text/plain", "estimate: 1200"}}};
  return {first, second};
}

// Children with the same name would overwrite each other here, so the tests' checks on the map's
// size also prove that the names are distinct.
std::map<std::string, json> ByName(const std::vector<json>& children) {
  std::map<std::string, json> out;
  for (const auto& c : children) out[c["name"]] = c;
  return out;
}

// The metadata arrives as a string that itself contains JSON, so it needs a second parse.
json Meta(const json& node) { return json::parse(node["threadMetaJson"].get<std::string>()); }

class PstUnpackTest : public FileJobsFixture {
 protected:
  // Reads a child's bytes straight from the object store. The tenant and request in the path are
  // fixed, so it only works for files stored under those two. A failed read is recorded and gives
  // an empty string, which lets the test carry on.
  std::string StoredText(const json& child) {
    auto stored =
        objects_->Read("tenant-a", "requests/req-1/files/" + child["id"].get<std::string>());
    EXPECT_TRUE(stored.ok());
    return stored.ok() ? stored->bytes : "";
  }

  /// Items taken out before a limit was reached stay (as for a mailbox); a file that cannot be
  /// read at all leaves none.
  void ExpectFailed(const std::string& id, const std::string& reason_part, bool no_children) {
    const json node = Node(id);
    EXPECT_EQ(node["containerState"], "failed");
    // Asserted before the text is taken out, since converting a null to a string would throw
    // instead of failing with the node's contents.
    ASSERT_TRUE(node["containerError"].is_string()) << node.dump();
    EXPECT_NE(node["containerError"].get<std::string>().find(reason_part), std::string::npos)
        << node["containerError"];
    if (no_children) {
      EXPECT_TRUE(Children(id).empty());
    }
  }
};

TEST_F(PstUnpackTest, OutlookFilesAreRecognisedButSingleMessagesAreNot) {
  struct Case {
    const char* name;
    const char* type;
    unpack::ContainerKind kind;
  };
  // "export" and "letter.msg" have the same content type but different results: the .msg extension
  // overrides the type, and the type decides when the name has no extension. The upper-case name
  // shows that extensions are matched without regard to case.
  const Case cases[] = {
      {"archive.pst", "", unpack::ContainerKind::kPst},
      {"OFFLINE.OST", "", unpack::ContainerKind::kPst},
      {"export", "application/vnd.ms-outlook", unpack::ContainerKind::kPst},
      {"letter.msg", "application/vnd.ms-outlook", unpack::ContainerKind::kUnsupported},
  };
  for (const auto& c : cases) EXPECT_EQ(unpack::ContainerKindOf(c.name, c.type), c.kind) << c.name;
}

TEST_F(PstUnpackTest, APstBecomesMessagesWithTheirAttachment) {
  const std::string pst = Upload("mailbox.pst", MakePstFile(TwoMessages()));
  RunJobs();
  const json container = Node(pst);
  ASSERT_EQ(container["containerState"], "exploded") << container.dump();
  EXPECT_EQ(container["containerChildCount"], 3);
  const auto children = ByName(Children(pst));
  ASSERT_EQ(children.size(), 3u);

  // File names count from 1 and messageIndex from 0, so message-2.txt has index 1.
  const json& second = children.at("message-2.txt");
  EXPECT_EQ(second["containerItemKind"], "message");
  EXPECT_EQ(second["parentFileId"], pst);
  const json meta = Meta(second);
  EXPECT_EQ(meta["subject"], "Re: Culvert repair — estimate");
  // The sender is put together from two stored properties, name and address. The fixture stores
  // just a display text for the recipient, so "to" has no address.
  EXPECT_EQ(meta["from"], "Clerk Two <clerk2@example.com>");
  EXPECT_EQ(meta["to"], "Records Office");
  EXPECT_EQ(meta["date"], "2026-01-05T15:02:00Z");
  EXPECT_EQ(meta["messageIndex"], 1);
  EXPECT_NE(StoredText(second).find("Estimate attached."), std::string::npos);
  EXPECT_EQ(Meta(children.at("message-1.txt"))["messageIndex"], 0);

  const json& estimate = children.at("estimate.txt");
  EXPECT_EQ(estimate["containerItemKind"], "attachment");
  EXPECT_EQ(estimate["contentType"], "text/plain");
  // An attachment points to its message by parentMessageIndex and has no messageIndex of its own,
  // which is what tells the two kinds apart in the metadata.
  EXPECT_EQ(Meta(estimate)["parentMessageIndex"], 1);
  EXPECT_FALSE(Meta(estimate).contains("messageIndex"));
  EXPECT_EQ(estimate["contentHash"], DigestHex(EVP_sha256(), "estimate: 1200"));
  EXPECT_EQ(StoredText(estimate), "estimate: 1200");
  // The extracted children must go through scanning too, not only the uploaded container.
  for (const auto& [name, child] : children) EXPECT_EQ(child["scanState"], "clean") << name;
}

TEST_F(PstUnpackTest, ReextractingAPstKeepsTheSameChildren) {
  const std::string pst = Upload("mailbox.pst", MakePstFile(TwoMessages()));
  RunJobs();
  const auto first = ByName(Children(pst));
  ASSERT_EQ(first.size(), 3u);
  const std::string reextract = "mutation ($id: ID!) { reextractContainer(fileNodeId: $id) }";
  // Two rounds, so that a repeat is also tried on a container that has already been re-extracted
  // once.
  for (int round = 0; round < 2; ++round) {
    auto answer = Call(Staff("tenant-a", "alice"), reextract, {{"id", pst}});
    ASSERT_FALSE(answer.contains("errors")) << answer.dump();
    RunJobs();
  }
  const auto again = ByName(Children(pst));
  ASSERT_EQ(again.size(), first.size());
  // Comparing ids proves that the nodes were kept, not deleted and created again under the same
  // names. With the size check before it, this rules out both lost and extra children.
  for (const auto& [name, child] : first) EXPECT_EQ(again.at(name)["id"], child["id"]) << name;
  EXPECT_EQ(Node(pst)["containerState"], "exploded");
}

TEST_F(PstUnpackTest, DamagedFilesFailWithAReason) {
  const std::string good = MakePstFile(TwoMessages());
  // A branch page of the node tree that names itself as its child: the PST library recurses
  // until its process dies, which must cost only that file.
  std::string looping = good;
  std::string page(512, '\0');
  // Writes little-endian, the byte order the fixture uses for its own pages.
  const auto put32 = [&page](std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) page[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The single entry has three 32-bit fields, 12 bytes in all: a key, the child page's id and its
  // position in the file. The id and position match those the fixture's header gives for the node
  // tree, so following the entry leads back to this same page.
  put32(0, 0x21);
  put32(4, 0x10000);  // the page's own id
  put32(8, 0x200);    // and its own position
  page[0x1F0] = 1;
  // As many 12-byte entries as fit in the 496 bytes before the page's trailer: 496 / 12 = 41.
  page[0x1F1] = 41;
  page[0x1F2] = 12;
  page[0x1F3] = 1;  // a branch
  page[0x1F4] = page[0x1F5] = static_cast<char>(0x81);
  // The trailer repeats the id given in the header, so this page does not fail on the mismatch
  // that the next case sets up, and the loop itself is reached.
  put32(0x1F8, 0x10000);
  // Exactly 512 bytes are exchanged for 512, so the block tree and data blocks behind the page
  // keep their positions.
  looping.replace(0x200, 512, page);
  std::string wrong_page_id = good;
  // Flips one bit in the lowest byte of the page's id, turning 0x10000 into 0x10040.
  wrong_page_id[0x200 + 0x1F8] ^= 0x40;  // the node tree's page no longer matches the header

  struct Case {
    const char* name;
    std::string bytes;
    const char* reason_part;
  };
  // The cuts fall at different depths. 512 bytes leave the header with no pages behind it, while
  // 0x600 + 40 keeps both tree pages whole and breaks off inside the first data block, which takes
  // up at least 64 bytes.
  const Case cases[] = {
      {"not-outlook.pst", "From someone@example.com\nSubject: hi\n\nplain text", "not an Outlook"},
      {"header-only.pst", good.substr(0, 512), "damaged"},
      {"cut-short.pst", good.substr(0, 0x600 + 40), "damaged"},
      {"wrong-page.pst", wrong_page_id, "damaged"},
      {"looping.pst", looping, "damaged"},
  };
  // The files go through the same running services one after another, so a failure that harmed
  // more than its own file would show in the cases that follow.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = Upload(c.name, c.bytes);
    RunJobs();
    ExpectFailed(id, c.reason_part, true);
  }
  // The server is still here and still unpacks a sound file.
  const std::string after = Upload("after.pst", good);
  RunJobs();
  EXPECT_EQ(Node(after)["containerState"], "exploded");
}

TEST_F(PstUnpackTest, LimitsApplyToPstItems) {
  struct Case {
    const char* name;
    std::uint64_t max_entries;
    std::uint64_t max_entry_bytes;
    const char* reason_part;
  };
  // Each row trips one limit and keeps the other out of reach. The first allows 2 items where the
  // file yields 3. The second allows 100 items but only 100 bytes each, and the attachment is
  // enlarged to 200 bytes below.
  const Case cases[] = {
      {"many.pst", 2, 1 << 20, "more than 2 items"},
      {"large.pst", 100, 100, "an item expands to more than 100 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    limits_.max_entries = c.max_entries;
    limits_.max_entry_bytes = c.max_entry_bytes;
    // Set before the upload and the job run, so that both work under this case's limits.
    services_->limits = limits_;
    std::vector<PstMessage> messages = TwoMessages();
    messages[1].attachments[0].bytes = std::string(200, 'x');
    const std::string id = Upload(c.name, MakePstFile(messages));
    RunJobs();
    // Children are left unchecked here, since items taken out before the limit was hit may remain.
    ExpectFailed(id, c.reason_part, false);
  }
}

}  // namespace
}  // namespace tavrimo::testing
