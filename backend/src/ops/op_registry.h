#pragma once
// Custom operations by name. Each runs inside one store transaction with the caller's context;
// the registry also says who may call it.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "graphql/schema.h"
#include "ops/call_context.h"
#include "ops/services.h"
#include "store/model_store.h"

namespace tavrimo::ops {

/// Everything an operation may use while it runs (the store lock is held).
struct OpEnv {
  store::ModelStore& models;
  const CallContext& caller;
  UploadUrlIssuer& uploads;
  std::vector<nlohmann::json>& desk_events;  // appended by WriteAudit; published after commit

  const graphql::ModelInfo& Model(std::string_view name) const;
};

enum class Access {
  kPublic,      // API key or staff
  kStaffRead,   // any active member
  kStaffWrite,  // members with at least one role that may change things
};

using CustomOp = std::function<Result<nlohmann::json>(OpEnv&, const nlohmann::json& args)>;

/// One store step of a staged operation.
using StoreStep = std::function<Result<nlohmann::json>(OpEnv&)>;

/// What a staged operation gets: it does its slow work (mail, text recognition) with no store
/// lock held and runs each store step through `transact`, which commits the step on success and
/// then publishes the desk events it wrote.
struct StagedEnv {
  const CallContext& caller;
  OpServices& services;
  std::function<Result<nlohmann::json>(const StoreStep&)> transact;
};

using StagedOp = std::function<Result<nlohmann::json>(StagedEnv&, const nlohmann::json& args)>;

class OpRegistry {
 public:
  void Add(std::string name, Access access, CustomOp op);
  void AddStaged(std::string name, Access access, StagedOp op);
  struct Entry {
    Access access;
    CustomOp op;       // runs inside one transaction, or
    StagedOp staged;   // manages its own store steps
  };
  const Entry* Find(std::string_view name) const;

 private:
  std::map<std::string, Entry, std::less<>> ops_;
};

/// Registers the request-lifecycle operations (intake, status, clock, files, announcements).
void RegisterLifecycleOps(OpRegistry& registry);

}  // namespace tavrimo::ops
