#pragma once
// Custom operations by name. Each runs inside one store transaction with the caller's context.
// Who may call an operation is the permission table's to say (ops/shared/permissions.h), not the
// registry's.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "graphql/schema.h"
#include "ops/shared/call_context.h"
#include "ports/services.h"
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
  /// Registers an operation. A name registered twice keeps its first operation and makes
  /// Check() fail, so the server refuses to start rather than run the wrong one.
  void Add(std::string name, CustomOp op);
  void AddStaged(std::string name, StagedOp op);

  struct Entry {
    CustomOp op;      // runs inside one transaction, or
    StagedOp staged;  // manages its own store steps
  };
  const Entry* Find(std::string_view name) const;

  /// Ok, or InvalidArgument naming every operation registered more than once.
  Status Check() const;

 private:
  void Insert(std::string name, Entry entry);

  std::map<std::string, Entry, std::less<>> ops_;
  std::vector<std::string> duplicates_;
};

}  // namespace tavrimo::ops
