#pragma once
// The GraphQL data service: executes a request for one caller against the store, running each
// root field in its own transaction and publishing the desk events it wrote after commit.
// Thread-safe (the store serialises access).

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "graphql/executor.h"
#include "graphql/schema.h"
#include "ops/shared/call_context.h"
#include "ops/shared/op_registry.h"
#include "ops/shared/permissions.h"
#include "ports/services.h"
#include "store/store.h"

namespace tavrimo::app {

/// Services only some deployments have; a missing one makes its operations answer that it is
/// not set up.
struct OptionalServices {
  ops::LetterMailer* letters = nullptr;
  ops::IntakeOcr* ocr = nullptr;
  /// Registers operations beyond the built-in ones (after them, so a clash is caught).
  std::function<void(ops::OpRegistry&)> extra_ops;
  ops::StoredObjectReader* stored_objects = nullptr;
  /// Origin used in links mailed to requesters and guests (release and appeal links).
  std::string link_base_url = {};
  /// Bot check and per-address limits of the public operations; without it they refuse.
  portal::PublicGate* public_gate = nullptr;
  /// Stamped review copies for the logged preview; without it no copy is offered.
  ops::ReviewCopyRenderer* review_copies = nullptr;
  /// Whether the public client (API key) may ask for `__schema` and `__type`. Off unless the
  /// server is told otherwise: the public surface needs no description of the schema, and
  /// signed-in staff may always introspect.
  bool api_key_introspection = false;
  /// Why uploads are not scanned for viruses; empty when they are.
  std::string virus_scanning_off = {};
};

class DataService {
 public:
  /// `uploads`, `desk_events` and the optional services must outlive the service.
  DataService(store::Store& store, ops::UploadUrlIssuer& uploads, ops::DeskEventSink& desk_events,
              const OptionalServices& optional = {});

  /// Ok when the service may start: no operation registered twice and a permission rule for
  /// every root field of the schema (and none for anything the schema lacks).
  Status Ready() const;

  /// {data, errors} for the decoded request body.
  nlohmann::json Execute(const ops::CallContext& caller, const nlohmann::json& request);

  const graphql::Schema& schema() const { return store_.schema(); }

 private:
  friend class CallResolver;
  store::Store& store_;
  ops::UploadUrlIssuer& uploads_;
  ops::DeskEventSink& desk_events_;
  ops::NoLetterMailer no_letters_;
  ops::NoIntakeOcr no_ocr_;
  ops::OpServices services_;
  ops::OpRegistry ops_;
  const ops::PermissionTable& permissions_;
  graphql::Executor executor_;
  bool api_key_introspection_;
};

}  // namespace tavrimo::app
