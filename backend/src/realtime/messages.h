#pragma once
// The server's messages of the realtime protocol (AppSync's "graphql-ws" dialect), as text.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tavrimo::realtime {

/// How long a client waits for `ka` before it treats the connection as dead.
inline constexpr int kConnectionTimeoutMs = 300000;

namespace error_type {
inline constexpr std::string_view kUnauthorized = "UnauthorizedException";
inline constexpr std::string_view kValidation = "ValidationError";
inline constexpr std::string_view kBadRequest = "BadRequestException";
inline constexpr std::string_view kDuplicate = "DuplicatedOperationError";
inline constexpr std::string_view kLimitExceeded = "LimitExceededError";
inline constexpr std::string_view kUnsupported = "UnsupportedOperation";
}  // namespace error_type

std::string ConnectionAckMessage();
std::string KeepAliveMessage();
std::string StartAckMessage(std::string_view id);
std::string CompleteMessage(std::string_view id);
/// {type:"data", id, payload:{data:{<field>: item}}}
std::string DataMessage(std::string_view id, std::string_view field, nlohmann::json item);
/// {type:"error", [id,] payload:{errors:[{errorType, message}]}}; no id when `id` is empty.
std::string ErrorMessage(std::string_view id, std::string_view error_type,
                         std::string_view message);
/// {type:"connection_error", payload:{errors:[{errorType, message}]}}
std::string ConnectionErrorMessage(std::string_view error_type, std::string_view message);

}  // namespace tavrimo::realtime
