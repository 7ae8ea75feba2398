#pragma once
// Checking of a command's named arguments, done by the dispatcher before the command runs.
// Every failure text names the argument and the command. Pure; tested without a window.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::shell {

class CommandArgs {
 public:
  /// `args` must be a JSON object (absent arguments may also come as null → treated as {}).
  static Result<CommandArgs> from(std::string_view command, const nlohmann::json& args);

  Result<std::string> text(std::string_view key) const;
  /// Absent or null → nullopt; any other non-text value is an error.
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  /// A whole JSON number in [0, 2^32-1]; negative, fractional or larger values are errors.
  Result<std::uint32_t> u32(std::string_view key) const;

 private:
  CommandArgs(std::string command, nlohmann::json args)
      : command_(std::move(command)), args_(std::move(args)) {}
  Error missing(std::string_view key) const;
  Error invalid(std::string_view key, std::string_view expected) const;

  std::string command_;
  nlohmann::json args_;
};

}  // namespace tavrimo::shell
