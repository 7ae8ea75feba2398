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

class OpRegistry {
 public:
  void Add(std::string name, Access access, CustomOp op);
  struct Entry {
    Access access;
    CustomOp op;
  };
  const Entry* Find(std::string_view name) const;

 private:
  std::map<std::string, Entry, std::less<>> ops_;
};

/// Registers the request-lifecycle operations (intake, status, clock, files, announcements).
void RegisterLifecycleOps(OpRegistry& registry);

}  // namespace tavrimo::ops
