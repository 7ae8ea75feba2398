/*
 * Keeps operations in a map by name. Each entry holds either a plain or a staged function and
 * leaves the other empty, so whoever calls Find has to check which one is set.
 */
#include "ops/op_registry.h"

#include <stdexcept>

namespace tavrimo::ops {

const graphql::ModelInfo& OpEnv::Model(std::string_view name) const {
  const auto* model = models.schema().FindModel(name);
  if (model == nullptr) throw std::logic_error("schema has no model " + std::string(name));
  return *model;
}

void OpRegistry::Add(std::string name, Access access, CustomOp op) {
  // A later registration under the same name replaces the earlier one, whichever kind it was.
  ops_.insert_or_assign(std::move(name), Entry{access, std::move(op), nullptr});
}

void OpRegistry::AddStaged(std::string name, Access access, StagedOp op) {
  ops_.insert_or_assign(std::move(name), Entry{access, nullptr, std::move(op)});
}

const OpRegistry::Entry* OpRegistry::Find(std::string_view name) const {
  auto it = ops_.find(name);
  return it == ops_.end() ? nullptr : &it->second;
}

}  // namespace tavrimo::ops
