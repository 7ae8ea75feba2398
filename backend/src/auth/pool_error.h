#pragma once
// Outcomes of user-pool operations. Failures carry the error name the sign-in client knows
// (`NotAuthorizedException`, `CodeMismatchException`, …) and its message; the HTTP edge puts
// them in `x-amzn-errortype`, `__type` and `message`.

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/result.h"

namespace tavrimo::auth {

struct PoolError {
  std::string type;
  std::string message;

  static PoolError NotAuthorized(std::string m) { return {"NotAuthorizedException", std::move(m)}; }
  /// Wrong user name or password. Also used for unknown users, so the answer never tells
  /// whether an account exists.
  static PoolError BadCredentials() { return NotAuthorized("Incorrect username or password."); }
  static PoolError InvalidParameter(std::string m) {
    return {"InvalidParameterException", std::move(m)};
  }
  static PoolError InvalidPassword(std::string m) {
    return {"InvalidPasswordException", std::move(m)};
  }
  static PoolError CodeMismatch(std::string m) { return {"CodeMismatchException", std::move(m)}; }
  static PoolError ExpiredCode(std::string m) { return {"ExpiredCodeException", std::move(m)}; }
  static PoolError LimitExceeded(std::string m) { return {"LimitExceededException", std::move(m)}; }
  static PoolError TooManyRequests(std::string m) {
    return {"TooManyRequestsException", std::move(m)};
  }
  static PoolError Internal() {
    return {"InternalErrorException", "The user pool could not complete the request."};
  }
};

template <typename T>
class [[nodiscard]] PoolResult {
 public:
  PoolResult(T value) : state_(std::move(value)) {}          // NOLINT
  PoolResult(PoolError error) : state_(std::move(error)) {}  // NOLINT
  bool ok() const { return std::holds_alternative<T>(state_); }
  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  const PoolError& error() const { return std::get<PoolError>(state_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  std::variant<T, PoolError> state_;
};

/// Writes a failed step of the pool's own machinery to the server log and answers the client
/// only that the pool could not complete the request, so no storage detail leaks to it.
PoolError LogInternal(std::string_view step, const Error& error);

/// The value of operations that answer nothing but success.
struct Done {};

}  // namespace tavrimo::auth
