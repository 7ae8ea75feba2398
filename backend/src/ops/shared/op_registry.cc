/*
 * Keeps operations by name, each entry holding either a transactional or a staged function.
 * Duplicate names are collected during registration and reported together by Check, so
 * registration itself needs no error handling.
 */
#include "ops/shared/op_registry.h"

#include <stdexcept>

namespace tavrimo::ops {

const graphql::ModelInfo& OpEnv::Model(std::string_view name) const {
  const auto* model = models.schema().FindModel(name);
  // Model names come from the code, not from callers, so an unknown one is a programming error and
  // throws instead of returning a Result.
  if (model == nullptr) throw std::logic_error("schema has no model " + std::string(name));
  return *model;
}

void OpRegistry::Insert(std::string name, Entry entry) {
  if (ops_.count(name) != 0) {
    duplicates_.push_back(std::move(name));
    return;
  }
  ops_.emplace(std::move(name), std::move(entry));
}

void OpRegistry::Add(std::string name, CustomOp op) {
  // The unused half of the entry stays empty, which tells the two kinds apart.
  Insert(std::move(name), Entry{std::move(op), nullptr});
}

void OpRegistry::AddStaged(std::string name, StagedOp op) {
  Insert(std::move(name), Entry{nullptr, std::move(op)});
}

Status OpRegistry::Check() const {
  if (duplicates_.empty()) return Status::Ok();
  std::string names;
  for (const auto& name : duplicates_) names += (names.empty() ? "" : ", ") + name;
  return Error::InvalidArgument("operations registered more than once: " + names);
}

const OpRegistry::Entry* OpRegistry::Find(std::string_view name) const {
  auto it = ops_.find(name);
  return it == ops_.end() ? nullptr : &it->second;
}

}  // namespace tavrimo::ops
