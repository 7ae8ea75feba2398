/*
 * Runs GraphQL requests for a caller against the store. DataService keeps the long-lived parts,
 * and Execute makes one CallResolver per request, which the executor calls back for fields. A root
 * field first passes the two-factor gate, the permission table and the role check, and then goes
 * to a model operation, a plain operation or a staged one. Mutations commit before their desk
 * events and queued mail are sent.
 */
#include "app/data_service.h"

#include <iostream>

#include "ops/model/model_ops.h"
#include "ops/registrations.h"
#include "ops/requests/requester_mail.h"
#include "ops/shared/permission_scope.h"

namespace tavrimo::app {

using json = nlohmann::json;

/// Resolves the fields of one request for one caller.
class CallResolver : public graphql::FieldResolver {
 public:
  // Keeps references only, so the service and the caller must outlive it. Execute builds it on the
  // stack for a single request.
  CallResolver(DataService& service, const ops::CallContext& caller)
      : service_(service), caller_(caller) {}

  Result<json> ResolveRoot(const graphql::RootCall& call) override {
    const bool write = call.operation == graphql::OperationKind::kMutation;
    const char* root = write ? "Mutation" : "Query";
    // A caller who still has to set up two-factor sign-in may only get or list Tenant. Every other
    // root field, mutations included, stops here, before the permission table is asked.
    if (caller_.mfa_enrollment_only) {
      const bool reads_tenant = call.info.model != nullptr && call.info.model->name == "Tenant" &&
                                (call.info.kind == graphql::RootFieldKind::kGet ||
                                 call.info.kind == graphql::RootFieldKind::kList);
      if (!reads_tenant) {
        return Error::Unauthorized("Not Authorized to access " + call.field.name + " on type " +
                                   root + ": set up two-factor sign-in first");
      }
    }
    // Every root field passes the permission table before anything of it runs.
    const auto* rule = service_.permissions_.ForRoot(call.operation, call.field.name, call.info);
    // A field without a rule is refused, so a new root field stays closed until the table names
    // it.
    if (rule == nullptr) {
      return Error::Unauthorized("Not Authorized to access " + call.field.name + " on type " +
                                 root);
    }
    if (auto s = ops::CheckRole(*rule, caller_, call.field.name, root); !s) return s.error();
    if (call.info.kind != graphql::RootFieldKind::kCustom) {
      const auto model_op = [&](ops::OpEnv& env) {
        return ops::RunModelOperation(env, call.info, call.field.name, call.arguments);
      };
      // These three kinds take the read-only path. Other model fields go through Run, which opens
      // a transaction only for a mutation.
      const bool reads_only = call.info.kind == graphql::RootFieldKind::kGet ||
                              call.info.kind == graphql::RootFieldKind::kList ||
                              call.info.kind == graphql::RootFieldKind::kIndexList;
      return reads_only ? Read(model_op) : Run(write, model_op);
    }
    const auto* entry = service_.ops_.Find(call.field.name);
    if (entry == nullptr) return Error::Internal(call.field.name + " is not implemented yet");
    const auto in_scope = [&](ops::OpEnv& env) {
      return ops::CheckScope(env, *rule, call.field.name, call.arguments);
    };
    // A staged operation splits its work into store steps and has no single transaction around it.
    // Its scope is therefore checked beforehand in a read of its own, which is left out for tenant
    // scope.
    if (entry->staged) {
      if (rule->scope != ops::Scope::kTenant) {
        if (auto s = Read([&](ops::OpEnv& env) -> Result<json> {
              if (auto checked = in_scope(env); !checked) return checked.error();
              return json(nullptr);
            });
            !s) {
          return s.error();
        }
      }
      // Each step is a separate Run with write set, even under a query field. It commits and sends
      // its events by itself, so a later step that fails does not undo the earlier ones.
      ops::StagedEnv env{caller_, service_.services_, [&](const ops::StoreStep& step) {
                           return Run(true, [&](ops::OpEnv& store_env) { return step(store_env); });
                         }};
      return entry->staged(env, call.arguments);
    }
    // The scope check and the operation share one environment and, for a mutation, one
    // transaction, so the check sees the same data that the operation changes.
    return Run(write, [&](ops::OpEnv& env) -> Result<json> {
      if (auto s = in_scope(env); !s) return s.error();
      return entry->op(env, call.arguments);
    });
  }

  bool MayIntrospect() const override {
    return !caller_.api_key || service_.api_key_introspection_;
  }

  Result<json> ResolveRelation(const graphql::ModelInfo&, const graphql::ModelRelation& relation,
                               const json& parent, const json& arguments) override {
    return Read(
        [&](ops::OpEnv& env) { return ops::RunRelationList(env, relation, parent, arguments); });
  }

 private:
  /// Model gets and lists: on a read-only connection of their own, so that they run beside
  /// each other and beside writes.
  template <typename F>
  Result<json> Read(F&& body) {
    std::vector<json> desk_events;  // a read writes none
    auto result = service_.store_.Read([&](store::ModelStore& models) -> Result<json> {
      ops::OpEnv env{models, caller_, service_.uploads_, desk_events};
      return body(env);
    });
    // Only storage and internal errors are logged. Other errors, such as a refusal, just go back
    // to the caller.
    if (!result && (result.error().code == ErrorCode::kIOError ||
                    result.error().code == ErrorCode::kInternal)) {
      std::cerr << "[graphql] " << result.error().message << "\n";
    }
    return result;
  }

  // Runs the body on the store's ModelStore, inside a transaction when write is set. The body only
  // collects desk events in the list; they are published here once the store call has succeeded.
  template <typename F>
  Result<json> Run(bool write, F&& body) {
    std::vector<json> desk_events;
    auto result = service_.store_.With([&](store::ModelStore& models) -> Result<json> {
      ops::OpEnv env{models, caller_, service_.uploads_, desk_events};
      if (!write) return body(env);
      auto tx = db::Transaction::Begin(models.db());
      if (!tx) return tx.error();
      auto value = body(env);
      if (!value) return value;  // the transaction rolls back
      // A failed commit replaces the value with an error, so the caller never gets a result that
      // was not stored.
      if (auto s = tx->Commit(); !s) return s.error();
      return value;
    });
    if (!result) {
      // Whatever a failed body collected describes changes that were not kept, so nothing of it is
      // published.
      desk_events.clear();
      if (result.error().code == ErrorCode::kIOError ||
          result.error().code == ErrorCode::kInternal) {
        std::cerr << "[graphql] " << result.error().message << "\n";
      }
      return result;
    }
    for (const auto& event : desk_events) {
      // The public client has no tenant of its own: its events belong to the agency they name.
      const std::string tenant =
          caller_.tenant_id.empty() ? event.value("tenantId", std::string()) : caller_.tenant_id;
      service_.desk_events_.Publish(tenant, event);
    }
    // E-mails to requesters that the step queued leave now that it has committed.
    if (write) ops::DeliverPendingRequesterMail(service_.store_, service_.services_.letters);
    return result;
  }

  DataService& service_;
  const ops::CallContext& caller_;
};

// Missing letter and OCR services are replaced by the members no_letters_ and no_ocr_, so
// operations always have an object to call. The stored objects and the public gate are passed on
// as they came.
DataService::DataService(store::Store& store, ops::UploadUrlIssuer& uploads,
                         ops::DeskEventSink& desk_events, const OptionalServices& optional)
    : store_(store),
      uploads_(uploads),
      desk_events_(desk_events),
      services_{uploads,
                optional.letters != nullptr ? *optional.letters : no_letters_,
                optional.ocr != nullptr ? *optional.ocr : no_ocr_,
                optional.stored_objects,
                optional.link_base_url,
                optional.public_gate},
      permissions_(ops::PermissionTable::Embedded()),
      executor_(store.schema()),
      api_key_introspection_(optional.api_key_introspection) {
  services_.review_copies = optional.review_copies;
  services_.virus_scanning_off = optional.virus_scanning_off;
  ops::RegisterAllOps(ops_);
  // Extra operations are added after the built-in ones; an empty function is skipped.
  if (optional.extra_ops) optional.extra_ops(ops_);
}

// A constructor cannot return a Status, so the tables are checked here. Permission problems are
// gathered into one message, joined as "a; b", so that they can all be seen in one go.
Status DataService::Ready() const {
  if (auto s = ops_.Check(); !s) return s;
  const auto problems = permissions_.Mismatches(store_.schema());
  if (problems.empty()) return Status::Ok();
  std::string text;
  for (const auto& problem : problems) text += (text.empty() ? "" : "; ") + problem;
  return Error::InvalidArgument("permission table does not match the schema: " + text);
}

json DataService::Execute(const ops::CallContext& caller, const json& request) {
  CallResolver resolver(*this, caller);
  return executor_.Execute(request, resolver);
}

}  // namespace tavrimo::app
