// Unpacking mailboxes and archives into child files: threads and attachments of a mailbox,
// nested archives, limits that make hostile containers fail harmlessly, re-extraction without
// duplicates, and a crash in the middle of unpacking.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "file_jobs_fixture.h"
#include "unpack/archive_reader.h"
#include "unpack/unpack_job.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Drives container unpacking end to end: a test uploads bytes built in memory, runs the queued
// jobs, then reads back the container's state and its child nodes. An upload is scanned first and
// unpacked by a later job, which the kill test uses to stop between the two. Message writes one
// mailbox entry, from the separator line starting with "From " through a text part and a base64
// attachment to the closing boundary and a blank line. Its n is pasted after "10:0" as the last
// digit of the minute, so it must stay between 0 and 9.
std::string Message(int n, const std::string& subject, const std::string& attachment_name,
                    const std::string& attachment_body) {
  std::string m = "From sender" + std::to_string(n) + "@example.com Mon Jan  5 10:00:00 2026\n";
  m += "From: Clerk " + std::to_string(n) + " <clerk" + std::to_string(n) + "@example.com>\n";
  m += "To: Records <records@town.example>\n";
  m += "Date: Mon, 5 Jan 2026 10:0" + std::to_string(n) + ":00 -0500\n";
  m += "Subject: " + subject + "\n";
  m += "MIME-Version: 1.0\n";
  m += "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(n) + "\"\n\n";
  m += "--b" + std::to_string(n) + "\nContent-Type: text/plain; charset=utf-8\n\n";
  m += "Body of message " + std::to_string(n) + " about the culvert.\n";
  m += "--b" + std::to_string(n) + "\nContent-Type: application/octet-stream\n";
  m += "Content-Disposition: attachment; filename=\"" + attachment_name + "\"\n";
  m += "Content-Transfer-Encoding: base64\n\n" + Base64Encode(attachment_body) + "\n";
  m += "--b" + std::to_string(n) + "--\n\n";
  return m;
}

// Three messages with one attachment each give the six children that the tests count. The
// attachment names must stay distinct, because tests look children up by name.
std::string ThreeMessageMbox() {
  return Message(1, "Culvert repair", "estimate.txt", "estimate: 1200") +
         Message(2, "Re: Culvert repair", "photo.txt", "photo placeholder") +
         Message(3, "Culvert invoice", "invoice.txt", "invoice 77");
}

// Children that share a name overwrite each other, so the map comes out smaller than the list;
// comparing its size with the expected count reveals that.
std::map<std::string, json> ByName(const std::vector<json>& children) {
  std::map<std::string, json> out;
  for (const auto& c : children) out[c["name"]] = c;
  return out;
}

// threadMetaJson is a string that holds JSON, so it needs a parse of its own; get throws if the
// field is null.
json Meta(const json& node) { return json::parse(node["threadMetaJson"].get<std::string>()); }

class UnpackTest : public FileJobsFixture {};

TEST_F(UnpackTest, AMailboxBecomesMessagesWithTheirAttachments) {
  const std::string box = Upload("export.mbox", ThreeMessageMbox());
  RunJobs();
  const json container = Node(box);
  EXPECT_EQ(container["containerState"], "exploded");
  EXPECT_EQ(container["containerChildCount"], 6);
  const auto children = ByName(Children(box));
  ASSERT_EQ(children.size(), 6u);

  const json& second = children.at("message-2.txt");
  EXPECT_EQ(second["containerItemKind"], "message");
  EXPECT_EQ(second["channel"], "container");
  EXPECT_EQ(second["parentFileId"], box);
  EXPECT_EQ(Meta(second)["subject"], "Re: Culvert repair");
  // Indexes count from 0 but file names from 1, so message-2.txt has index 1.
  EXPECT_EQ(Meta(second)["messageIndex"], 1);
  EXPECT_NE(Meta(second)["from"].get<std::string>().find("clerk2@example.com"), std::string::npos);

  const json& invoice = children.at("invoice.txt");
  EXPECT_EQ(invoice["containerItemKind"], "attachment");
  // invoice.txt came with the third message, hence index 2. An attachment points to its message
  // with parentMessageIndex and has no messageIndex itself.
  EXPECT_EQ(Meta(invoice)["parentMessageIndex"], 2);
  EXPECT_FALSE(Meta(invoice).contains("messageIndex"));
  // Hash and size belong to the decoded bytes: "invoice 77" is 10 bytes long, while its base64
  // form in the mailbox takes 16 characters.
  EXPECT_EQ(invoice["contentHash"], DigestHex(EVP_sha256(), "invoice 77"));
  EXPECT_EQ(invoice["size"], 10);
  // Every child is its own scanned object.
  for (const auto& [name, child] : children) {
    SCOPED_TRACE(name);
    EXPECT_EQ(child["scanState"], "clean");
    auto stored =
        objects_->Read("tenant-a", "requests/req-1/files/" + child["id"].get<std::string>());
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->info.content_hash, child["contentHash"]);
  }
}

TEST_F(UnpackTest, ANestedArchiveIsUnpackedInTurn) {
  const std::string inner = MakeArchive({{"deep/report.txt", "inner report"}});
  const std::string outer =
      Upload("outer.zip", MakeArchive({{"readme.txt", "top"}, {"folder/inner.zip", inner}}));
  // One call covers both levels, so unpacking the outer archive must queue the work for the inner
  // one while the jobs are still being run.
  RunJobs();
  EXPECT_EQ(Node(outer)["containerState"], "exploded");
  const auto children = ByName(Children(outer));
  ASSERT_EQ(children.size(), 2u);
  // The child is named by the last part of its path, and zipPath keeps the whole path within the
  // archive that directly holds it. For report.txt further down that is deep/report.txt, without
  // the outer folder.
  EXPECT_EQ(Meta(children.at("inner.zip"))["zipPath"], "folder/inner.zip");
  const std::string inner_id = children.at("inner.zip")["id"];
  EXPECT_EQ(Node(inner_id)["containerState"], "exploded");
  const auto grandchildren = Children(inner_id);
  ASSERT_EQ(grandchildren.size(), 1u);
  EXPECT_EQ(grandchildren[0]["name"], "report.txt");
  EXPECT_EQ(Meta(grandchildren[0])["zipPath"], "deep/report.txt");
}

TEST_F(UnpackTest, HostileContainersFailWithAReasonAndLeaveNothingBehind) {
  // 1 << 20 is 1,048,576 bytes and 64 << 10 is 65,536. The limits are set low so that small inputs
  // exceed them, such as the 4 MiB of zeros in bomb.zip.
  limits_.max_total_bytes = 1 << 20;
  limits_.max_entry_bytes = 1 << 20;
  limits_.ratio_floor_bytes = 64 << 10;
  limits_.max_ratio = 50;
  limits_.max_entries = 20;
  limits_.max_depth = 1;
  // The jobs below must work under the changed limits, so they are handed to services_ before the
  // first upload.
  services_->limits = limits_;
  std::vector<ZipEntry> many;
  // 21 entries are one more than max_entries allows.
  for (int i = 0; i < 21; ++i) many.push_back({"f" + std::to_string(i) + ".txt", "x"});
  const std::string level2 = MakeArchive({{"c.txt", "c"}});
  const std::string level1 = MakeArchive({{"level2.zip", level2}});
  struct Case {
    const char* name;
    std::string bytes;
    // Matched anywhere in containerError, so the wording around it is free to change.
    const char* reason_part;
  };
  // In escape.zip the harmless ok.txt comes before the unsafe entry, so unpacking that kept what
  // it had already written would fail the check for no children. The header in nobound.eml names
  // no boundary parameter. In latin1.eml the byte 0xE9 opens a three-byte UTF-8 sequence that the
  // newline after it cannot continue.
  const Case cases[] = {
      {"escape.zip", MakeArchive({{"ok.txt", "fine"}, {"../escape.txt", "out"}}),
       "unsafe name: ../escape.txt"},
      {"absolute.tar", MakeArchive({{"/etc/cron.d/job", "x"}}, "ustar"),
       "unsafe name: /etc/cron.d/job"},
      {"bomb.zip", MakeArchive({{"zeros.bin", std::string(4 << 20, '\0')}}), "too large"},
      {"many.zip", MakeArchive(many), "more than 20 items"},
      {"locked.zip", MakeArchive({{"secret.txt", "classified"}}, "zip", "pw"), "encrypted"},
      {"nobound.eml",
       "From: a@example.com\nSubject: x\nMIME-Version: 1.0\nContent-Type: "
       "multipart/mixed\n\n--x\n\nbody\n--x--\n",
       "malformed MIME"},
      {"latin1.eml", "From: a@example.com\nSubject: caf\xe9\n\nbody\n", "not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = Upload(c.name, c.bytes);
    RunJobs();
    const json node = Node(id);
    EXPECT_EQ(node["containerState"], "failed");
    ASSERT_TRUE(node["containerError"].is_string());
    EXPECT_NE(node["containerError"].get<std::string>().find(c.reason_part), std::string::npos)
        << node["containerError"];
    EXPECT_TRUE(Children(id).empty());
  }
  // This is where ../escape.txt would land if the entry name were simply joined to
  // requests/req-1/files.
  EXPECT_FALSE(
      std::filesystem::exists(dir_ / "objects" / "tenant-a" / "requests" / "req-1" / "escape.txt"));

  // Nesting: the archive inside is unpacked, the one inside that is refused.
  const std::string nested = Upload("nested.zip", MakeArchive({{"level1.zip", level1}}));
  RunJobs();
  EXPECT_EQ(Node(nested)["containerState"], "exploded");
  const std::string l1 = Children(nested).at(0)["id"];
  EXPECT_EQ(Node(l1)["containerState"], "exploded");
  // With max_depth at 1, level1.zip at depth 1 is still opened and level2.zip at depth 2 is not.
  // The failure is recorded on level2.zip alone, and both archives around it stay exploded.
  const std::string l2 = Children(l1).at(0)["id"];
  EXPECT_EQ(Node(l2)["containerState"], "failed");
  EXPECT_NE(Node(l2)["containerError"].get<std::string>().find("nested"), std::string::npos);
}

TEST_F(UnpackTest, AStreamedBombIsStoppedByTheRatioLimit) {
  // Declared sizes are checked first; the expansion ratio stops what the headers do not show.
  limits_.max_ratio = 20;
  // The 2 MiB of zeros (2 << 20) is eight times this 256 KiB floor. The byte limits keep the
  // fixture's values, so the expected reason is the ratio and not the size.
  limits_.ratio_floor_bytes = 256 << 10;
  services_->limits = limits_;
  const std::string id =
      Upload("bomb.zip", MakeArchive({{"zeros.bin", std::string(2 << 20, '\0')}}));
  RunJobs();
  EXPECT_EQ(Node(id)["containerState"], "failed");
  EXPECT_NE(Node(id)["containerError"].get<std::string>().find("compression bomb"),
            std::string::npos);
  EXPECT_TRUE(Children(id).empty());
}

TEST_F(UnpackTest, EntryPathSafety) {
  // Two dots are unsafe only as a whole path part, so ..hidden and a/..b/c pass while a/../../x
  // does not. A backslash counts as a separator too, which makes a\..\x unsafe on every platform.
  const std::pair<const char*, bool> cases[] = {
      {"a/b.txt", false}, {"../x", true},          {"a/../../x", true},
      {"/abs", true},     {"\\\\server\\x", true}, {"C:\\x.txt", true},
      {"a\\..\\x", true}, {"..hidden", false},     {"a/..b/c", false},
  };
  for (const auto& [path, unsafe] : cases)
    EXPECT_EQ(unpack::IsUnsafeEntryPath(path), unsafe) << path;
}

TEST_F(UnpackTest, ReextractingKeepsTheSameChildrenAndTheirDecisions) {
  const std::string box = Upload("export.mbox", ThreeMessageMbox());
  RunJobs();
  const auto first = ByName(Children(box));
  const std::string decided = first.at("message-1.txt")["id"];
  // Gives one child a decision, so that unpacking which replaced or reset the node would show as a
  // changed id or state at the end.
  auto cleared = store_->With([&](store::ModelStore& models) {
    return models.Update(*models.schema().FindModel("FileNode"), "tenant-a",
                         {{"id", decided}, {"state", "cleared"}});
  });
  ASSERT_TRUE(cleared.ok());

  const std::string reextract = "mutation ($id: ID!) { reextractContainer(fileNodeId: $id) }";
  // Tried while the mailbox is idle, so a job in progress cannot be the cause of the refusal.
  auto other = Call(Staff("tenant-b", "bob"), reextract, {{"id", box}});
  EXPECT_TRUE(other.contains("errors"));
  // The mutation only puts the container back to pending, and RunJobs does the unpacking. The
  // second round repeats it over children that were already re-extracted once.
  for (int round = 0; round < 2; ++round) {
    auto answer = Call(Staff("tenant-a", "alice"), reextract, {{"id", box}});
    ASSERT_FALSE(answer.contains("errors")) << answer.dump();
    EXPECT_EQ(Node(box)["containerState"], "pending");
    RunJobs();
  }
  const auto again = ByName(Children(box));
  ASSERT_EQ(again.size(), first.size());
  for (const auto& [name, child] : first) EXPECT_EQ(again.at(name)["id"], child["id"]) << name;
  EXPECT_EQ(Node(decided)["state"], "cleared");
  EXPECT_EQ(Node(box)["containerChildCount"], 6);
}

TEST_F(UnpackTest, AKillInTheMiddleOfUnpackingLosesNothingAndDuplicatesNothing) {
  const std::string box = Upload("export.mbox", ThreeMessageMbox());
  // The scan runs here; the unpacking starts in a child process that is killed after two items.
  ASSERT_TRUE(runner_->RunOne().ok());
  ASSERT_EQ(Node(box)["containerState"], "pending");
  // Closed before the fork so that the child does not inherit open handles; parent and child each
  // open their own.
  CloseEverything();

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The hook is set in the child's memory only, so the parent's later run is not interrupted.
    // SIGKILL cannot be caught, so no destructor or cleanup code runs.
    after_item_ = [](int items) {
      if (items == 2) ::kill(::getpid(), SIGKILL);
    };
    OpenEverything();
    (void)runner_->RunOne();
    ::_exit(0);  // not reached when the kill happened
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished without being killed";
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  OpenEverything();
  EXPECT_EQ(Node(box)["containerState"], "exploding");
  EXPECT_EQ(Children(box).size(), 2u);  // what was committed before the kill
  // The dead process left its job claimed. The claim has to be released before RunJobs, or the job
  // would not be picked up again.
  ASSERT_TRUE(
      store_
          ->With([](store::ModelStore& models) { return jobs::ReleaseOrphanedClaims(models.db()); })
          .ok());
  RunJobs();
  EXPECT_EQ(Node(box)["containerState"], "exploded");
  const auto children = Children(box);
  // Six entries in the plain list together with six distinct names rule out both a lost item and a
  // doubled one; the map from ByName alone would fold doubles together.
  EXPECT_EQ(children.size(), 6u);
  std::set<std::string> names;
  for (const auto& c : children) names.insert(c["name"]);
  EXPECT_EQ(names.size(), 6u);  // each item exactly once
  for (const auto& c : children) EXPECT_EQ(c["scanState"], "clean") << c["name"];
}

}  // namespace
}  // namespace tavrimo::testing
