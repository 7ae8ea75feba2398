/*
 * Gives each test a fresh in-memory store, a real data service over it, and test doubles that
 * stand in for upload storage and the desk event channel. SetUp opens the store, builds the
 * service on it and seeds two tenants, after which tests send GraphQL documents through Run or Ok
 * as one of three callers. Writes go through the service into the store, and the desk events it
 * publishes collect in desk_, where a test can read them. Changes made through one caller stay
 * visible to later calls in the same test, so expected counts depend on what ran before.
 */
#pragma once
// A data service over an in-memory store with two agencies, for the store and operation tests.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/data_service.h"
#include "graphql/schema.h"
#include "ports/services.h"
#include "store/store.h"

namespace tavrimo::testing {

// Keeps each event with its tenant in the order of publishing, so a test can check both what was
// sent and that nothing was.
class RecordingDeskSink : public ops::DeskEventSink {
 public:
  void Publish(const std::string& tenant, const nlohmann::json& event) override {
    published.push_back({tenant, event});
  }
  std::vector<std::pair<std::string, nlohmann::json>> published;
};

// Builds the upload address from the tenant and key without any network, and hands the hash back
// unchanged, so tests can see which key and hash the service chose. The two unnamed arguments play
// no part in the answer.
class FakeUploads : public ops::UploadUrlIssuer {
 public:
  Result<ops::UploadGrant> PresignPut(const std::string& tenant, const std::string& key,
                                      const std::string&, std::int64_t,
                                      const std::optional<std::string>& hash) override {
    return ops::UploadGrant{"http://objects.test/" + tenant + "/" + key, hash};
  }
};

/// Also issues read addresses ("http://objects.test/get/<tenant>/<key>") and records the
/// lifetime each one was asked for.
class ReadingUploads : public FakeUploads {
 public:
  Result<std::string> PresignGet(const ops::ReadUrlRequest& request) override {
    lifetimes.push_back(request.lifetime);
    return "http://objects.test/get/" + request.tenant_id + "/" + request.object_key;
  }
  std::vector<std::chrono::seconds> lifetimes;
};

class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = store::Store::OpenInMemory(graphql::EmbeddedSchema());
    ASSERT_TRUE(store.ok()) << store.error().message;
    store_ = std::move(store).value();
    service_ = std::make_unique<app::DataService>(*store_, uploads_, desk_);
    for (const char* tenant : {"tenant-a", "tenant-b"}) {
      // Tenants are written straight into the model store, not through the service, so seeding
      // leaves no desk event for tests that count them.
      auto created = store_->With([&](store::ModelStore& models) {
        return models.Create(*models.schema().FindModel("Tenant"), tenant,
                             {{"id", tenant}, {"name", tenant}});
      });
      ASSERT_TRUE(created.ok()) << created.error().message;
    }
    // The two users hold the same roles in different tenants, so a difference in their answers
    // comes from the tenant. public_ carries an API key and no user or tenant.
    alice_.tenant_id = "tenant-a";
    alice_.user_id = "alice";
    alice_.roles = {"tenant-admin", "rao"};
    bob_.tenant_id = "tenant-b";
    bob_.user_id = "bob";
    bob_.roles = {"tenant-admin", "rao"};
    public_.api_key = true;
  }

  /// Runs a document; answers the whole envelope.
  nlohmann::json Run(const ops::CallContext& caller, const std::string& query,
                     const nlohmann::json& variables = nlohmann::json::object()) {
    return service_->Execute(caller, {{"query", query}, {"variables", variables}});
  }

  /// Runs a document that must succeed; answers data.<field>.
  nlohmann::json Ok(const ops::CallContext& caller, const std::string& query,
                    const std::string& field,
                    const nlohmann::json& variables = nlohmann::json::object()) {
    // An unexpected error fails the test without stopping it. A field missing from the answer
    // comes back as null, so callers that index into the result may report a second failure.
    auto answer = Run(caller, query, variables);
    EXPECT_FALSE(answer.contains("errors")) << answer.dump();
    return answer["data"][field];
  }

  // An empty string means there was no error, or one without a message. Searching it for a
  // non-empty text finds nothing, so a missing error fails such checks too.
  static std::string FirstError(const nlohmann::json& answer) {
    if (!answer.contains("errors") || answer["errors"].empty()) return "";
    return answer["errors"][0].value("message", "");
  }

  // Asks for "closed" on purpose: the service must ignore it and start the request at "intake",
  // which the tests that move requests on rely on.
  std::string SubmitRequest(const ops::CallContext& caller, const std::string& name) {
    auto created = Ok(caller,
                      "mutation ($n: String!) { submitRequest(requesterName: $n, status: "
                      "\"closed\") { id status } }",
                      "submitRequest", {{"n", name}});
    return created.value("id", "");
  }

  // Members are destroyed in reverse order, so the service goes before the store, sink and uploads
  // it was built on. Keep it declared after them.
  FakeUploads uploads_;
  RecordingDeskSink desk_;
  std::unique_ptr<store::Store> store_;
  std::unique_ptr<app::DataService> service_;
  ops::CallContext alice_;
  ops::CallContext bob_;
  ops::CallContext public_;
};

}  // namespace tavrimo::testing
