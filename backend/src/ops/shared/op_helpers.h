#pragma once
// Small helpers shared by the custom operations.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// The record of `model` with `id` in the caller's tenant; NotFound ("<Model> not found") else.
Result<nlohmann::json> LoadInTenant(OpEnv& env, std::string_view model, const std::string& id);

/// Ok when `id` is null/absent or names a record of `model` in the caller's tenant.
Status RequireInTenant(OpEnv& env, std::string_view model, const nlohmann::json& id);

/// Creates a FileNode for a request of the caller's agency from createFileNode's arguments
/// (`requestId`, optional `workOrderId`, `name`, `size`, optional `contentType`, `contentHash`,
/// `channel`), checking each one's type, with its `file.uploaded` event; answers the record.
Result<nlohmann::json> CreateFileNodeRecord(OpEnv& env, const nlohmann::json& args);

/// `text` without leading and trailing spaces, tabs, CR and LF.
std::string Trimmed(std::string_view text);

/// At most `max_bytes` of `text`, cut before a UTF-8 sequence rather than through it.
std::string CutUtf8(std::string_view text, std::size_t max_bytes);

/// The text argument `key`, or empty when it is absent or not text.
std::string TextArg(const nlohmann::json& args, const char* key);

}  // namespace tavrimo::ops
