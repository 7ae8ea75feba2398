/*
 * Builds the whole file-processing stack on a temporary directory and lets a test drive it step by
 * step. Upload creates a file record, stores its bytes and records the upload; RunJobs then works
 * through the ready jobs on the calling thread, and Node and Children read back what the jobs
 * wrote. The job services and the runner take their time from now_ms_, so time passes only when a
 * test changes it. CloseEverything followed by OpenEverything acts as a server restart: the
 * directory stays, while the objects over it are built anew.
 */
#pragma once
// A data directory with a store, an object store, a virus scanner that knows only the EICAR
// test signature, and the file jobs on a runner driven from the test thread with a fake clock.
// Fixtures (the EICAR file, zips, mailboxes) are made at test time.

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/upload_recorder.h"
#include "core/encoding.h"
#include "data_fixture.h"
#include "graphql/schema.h"
#include "jobs/file_pipeline.h"
#include "jobs/job_runner.h"
#include "objects/object_store.h"
#include "store/store.h"

namespace tavrimo::testing {

/// The standard antivirus test file, assembled here so that no file of the repository holds it.
inline std::string EicarBytes() {
  return std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$") + "EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
}

// EVP_Digest sets length to the size of the chosen digest, 16 bytes for MD5, which gives 32 hex
// digits. Passing that length on is needed because a digest may contain zero bytes.
inline std::string DigestHex(const EVP_MD* md, const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr);
  return HexEncode(std::string(reinterpret_cast<const char*>(digest), length));
}

/// A ClamAV hash signature file (.hdb: md5:size:name) for the EICAR string.
inline void WriteEicarSignatures(const std::filesystem::path& dir) {
  // The directory has to exist first, since ofstream creates a file but no folders.
  std::filesystem::create_directories(dir);
  const std::string eicar = EicarBytes();
  // Hash and size are both taken from EicarBytes(), so the signature cannot drift from the test
  // file. It matches whole content: one byte more or less is no longer a hit. The stream is a
  // temporary, so the file is complete on disk when this statement ends.
  std::ofstream(dir / "test.hdb") << DigestHex(EVP_md5(), eicar) << ":" << eicar.size()
                                  << ":Tavrimo.Test.EICAR\n";
}

// One regular file to put in an archive; the name is written as the entry's path, as given.
struct ZipEntry {
  std::string name;
  std::string bytes;
};

/// A ZIP (or, with `format` "ustar", a TAR) made with libarchive; `passphrase` encrypts entries.
inline std::string MakeArchive(const std::vector<ZipEntry>& entries,
                               const std::string& format = "zip",
                               const std::string& passphrase = "") {
  // The write callback appends to this string through a pointer, so it must outlive the archive
  // handle.
  std::string out;
  archive* a = archive_write_new();
  if (format == "zip") {
    archive_write_set_format_zip(a);
  } else {
    archive_write_set_format_ustar(a);
  }
  archive_write_set_bytes_in_last_block(a, 1);  // no padding after the archive
  if (!passphrase.empty()) {
    // The option is addressed to the zip writer, so a passphrase is meant for the "zip" format;
    // TAR has no encryption.
    archive_write_set_options(a, "zip:encryption=zipcrypt");
    archive_write_set_passphrase(a, passphrase.c_str());
  }
  archive_write_open(
      a, &out, nullptr,
      [](archive*, void* data, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), length);
        // Returning the full length tells libarchive that the block was taken whole; a negative
        // value would mean failure.
        return static_cast<la_ssize_t>(length);
      },
      nullptr);
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    // The size must be set before the header is written: libarchive accepts no more data for the
    // entry than was declared here.
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.bytes.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_write_header(a, entry);
    archive_write_data(a, e.bytes.data(), e.bytes.size());
    archive_entry_free(entry);
  }
  // Closing writes the end of the archive, for a ZIP its central directory, through the callback.
  // Before this call the string is not yet a readable archive.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

// Owns the directory and everything opened over it. Tenants tenant-a and tenant-b and the request
// req-1 of tenant-a exist before a test begins.
class FileJobsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrimo-jobs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Records are created here and not in OpenEverything, because a second opening finds them
    // already in the directory.
    OpenEverything();
    for (const char* tenant : {"tenant-a", "tenant-b"}) {
      auto created = store_->With([&](store::ModelStore& models) {
        return models.Create(*models.schema().FindModel("Tenant"), tenant,
                             {{"id", tenant}, {"name", tenant}});
      });
      ASSERT_TRUE(created.ok()) << created.error().message;
    }
    auto request = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel("Request"), "tenant-a",
                           {{"id", "req-1"}, {"requesterName", "Pat"}, {"status", "routed"}});
    });
    ASSERT_TRUE(request.ok()) << request.error().message;
  }

  void TearDown() override {
    // Store and objects are released before their files are deleted.
    CloseEverything();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  /// Opens the store and the job runner over the data directory (again, after CloseEverything).
  void OpenEverything() {
    auto store = store::Store::Open(dir_, graphql::EmbeddedSchema());
    ASSERT_TRUE(store.ok()) << store.error().message;
    store_ = std::move(store).value();
    objects_ = std::make_unique<objects::ObjectStore>(dir_);
    // Written before the scanner opens, as it loads its signatures from this directory. A
    // reopening overwrites the file with the same content.
    WriteEicarSignatures(dir_ / "signatures");
    auto scanner = scan::OpenClamavScanner(dir_ / "signatures");
    ASSERT_TRUE(scanner.ok()) << scanner.error().message;
    // A skip reason in an otherwise successful result also fails the setup, since the tests need a
    // working scanner.
    ASSERT_TRUE(scanner->skip_reason.empty()) << scanner->skip_reason;
    scanner_ = std::move(scanner->scanner);
    // The values are matched to the struct's fields by position, so the order here must follow its
    // declaration.
    services_ = std::make_unique<jobs::FileJobServices>(jobs::FileJobServices{
        *store_, *objects_, *scanner_, desk_, limits_, [this] { return now_ms_; }, after_item_});
    jobs::RunnerOptions options;
    // Reads the member at each call, so a change to now_ms_ reaches the runner without building it
    // again.
    options.clock = [this] { return now_ms_; };
    runner_ = std::make_unique<jobs::JobRunner>(*store_, options);
    jobs::RegisterFileJobs(*runner_, *services_);
    service_ = std::make_unique<app::DataService>(*store_, uploads_, desk_);
  }

  // Releases in the exact reverse of the opening order, so that whatever was built over the store,
  // objects or scanner goes before them. The clock, desk sink, fake uploads and id counter
  // survive.
  void CloseEverything() {
    service_.reset();
    runner_.reset();
    services_.reset();
    scanner_.reset();
    objects_.reset();
    store_.reset();
  }

  /// A FileNode of req-1 with `bytes` stored as its upload; answers its id.
  std::string Upload(const std::string& name, const std::string& bytes,
                     const std::string& content_type = "", const std::string& tenant = "tenant-a",
                     const std::string& request = "req-1") {
    // Ids run file-1, file-2 and so on. The counter is not reset by CloseEverything, so an id is
    // not used twice in one directory.
    const std::string id = "file-" + std::to_string(++uploads_made_);
    nlohmann::json node = {{"id", id},
                           {"requestId", request},
                           {"name", name},
                           {"size", 0},
                           {"state", "internal_pending_review"},
                           {"uploadedBy", "alice"}};
    if (!content_type.empty()) node["contentType"] = content_type;
    auto created = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel("FileNode"), tenant, node);
    });
    EXPECT_TRUE(created.ok()) << created.error().message;
    // The first upload to req-1 gets the key requests/req-1/files/file-1, which names both the
    // request and the file. An empty content type is left off the node, while the object is stored
    // as application/octet-stream.
    auto stored = objects_->Put(tenant, "requests/" + request + "/files/" + id, bytes,
                                content_type.empty() ? "application/octet-stream" : content_type);
    EXPECT_TRUE(stored.ok()) << stored.error().message;
    auto recorded = app::RecordStoredUpload(*store_, *stored);
    EXPECT_TRUE(recorded.ok()) << recorded.error().message;
    return id;
  }

  /// Runs ready jobs on this thread until none is left; answers how many ran.
  int RunJobs() {
    int ran = 0;
    for (;;) {
      auto one = runner_->RunOne();
      EXPECT_TRUE(one.ok()) << one.error().message;
      // A successful false means that no job is ready now; jobs due later stay queued until the
      // test moves now_ms_ and calls again.
      if (!one.ok() || !*one) return ran;
      // Jobs that keep queueing further jobs end as a test failure after 10,001 runs instead of
      // hanging the test.
      if (++ran > 10'000) {
        ADD_FAILURE() << "jobs never ran out";
        return ran;
      }
    }
  }

  // A missing node is reported as a failure and answered as null JSON, so the caller never
  // dereferences an empty result.
  nlohmann::json Node(const std::string& id, const std::string& tenant = "tenant-a") {
    auto node = store_->With([&](store::ModelStore& models) {
      return models.Get(*models.schema().FindModel("FileNode"), tenant, id);
    });
    EXPECT_TRUE(node.ok() && node->has_value()) << id;
    return node.ok() && node->has_value() ? **node : nlohmann::json();
  }

  // Looks in tenant-a and reads a single page of at most kMaxListLimit children.
  std::vector<nlohmann::json> Children(const std::string& parent) {
    auto page = store_->With([&](store::ModelStore& models) {
      store::ListRequest request;
      request.model = models.schema().FindModel("FileNode");
      request.key_field = "parentFileId";
      request.key_value = parent;
      request.limit = store::kMaxListLimit;
      return models.List("tenant-a", request);
    });
    EXPECT_TRUE(page.ok());
    std::vector<nlohmann::json> out;
    if (page.ok()) {
      for (const auto& item : page->items) out.push_back(item);
    }
    return out;
  }

  // Goes through the data service as a client's GraphQL request would; errors are left in the
  // answer for the test to check.
  nlohmann::json Call(const ops::CallContext& caller, const std::string& query,
                      const nlohmann::json& variables) {
    return service_->Execute(caller, {{"query", query}, {"variables", variables}});
  }

  // The tenant is a parameter, so a test can also act from tenant-b on files of tenant-a.
  ops::CallContext Staff(const std::string& tenant, const std::string& user) {
    ops::CallContext caller;
    caller.tenant_id = tenant;
    caller.user_id = user;
    caller.roles = {"rao", "reviewer"};
    return caller;
  }

  std::filesystem::path dir_;
  // Milliseconds since the Unix epoch, here 2027-01-15 08:00 UTC.
  std::int64_t now_ms_ = 1'800'000'000'000;
  unpack::UnpackLimits limits_;
  std::function<void(int)> after_item_;
  RecordingDeskSink desk_;
  FakeUploads uploads_;
  // Members are destroyed in reverse order of declaration, so keep the store first and its users
  // after it.
  std::unique_ptr<store::Store> store_;
  std::unique_ptr<objects::ObjectStore> objects_;
  std::unique_ptr<scan::VirusScanner> scanner_;
  std::unique_ptr<jobs::FileJobServices> services_;
  std::unique_ptr<jobs::JobRunner> runner_;
  std::unique_ptr<app::DataService> service_;
  int uploads_made_ = 0;
};

}  // namespace tavrimo::testing
