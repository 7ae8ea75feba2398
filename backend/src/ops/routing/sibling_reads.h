#pragma once
// Department responders and their scope: which work orders and files are theirs, and, when the
// agency keeps departments apart (`siblingReadRestricted`), hiding other departments' files
// from them.

#include <nlohmann/json.hpp>
#include <string>

#include "core/result.h"
#include "ops/shared/call_context.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// Every role of the caller is `dept-responder` (a user with another role as well works with
/// that role's reach).
bool ActsOnlyAsResponder(const CallContext& caller);

/// `dept_id` is one of the caller's departments; an empty scope covers every department.
bool InDeptScope(const CallContext& caller, const std::string& dept_id);

/// The file belongs to a work order of one of the caller's departments (always true for an
/// empty scope; false for a file outside any work order when the scope is not empty).
Result<bool> FileInCallerScope(OpEnv& env, const nlohmann::json& file);

/// `items` (FileNode records) without those the caller may not read: only for a responder
/// with a department scope in an agency that restricts sibling reads; else `items` unchanged.
Result<nlohmann::json> WithoutSiblingFiles(OpEnv& env, nlohmann::json items);

}  // namespace tavrimo::ops
