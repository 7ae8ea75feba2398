/*
 * Turns a command's JSON arguments into typed values or an InvalidArgument error. The shape is
 * settled once in from, so the readers can look up keys without checking for an object again. The
 * command name is kept beside the arguments for the error texts.
 */
#include "shell/command_args.h"

#include <limits>

namespace tavrimo::shell {

Result<CommandArgs> CommandArgs::from(std::string_view command, const nlohmann::json& args) {
  // Null becomes an empty object, so a command without arguments passes here and a required key is
  // reported by its own reader.
  if (args.is_null()) return CommandArgs(std::string(command), nlohmann::json::object());
  if (!args.is_object()) {
    return Error::InvalidArgument("invalid args for command `" + std::string(command) +
                                  "`: expected an object of named arguments");
  }
  return CommandArgs(std::string(command), args);
}

Error CommandArgs::missing(std::string_view key) const {
  return Error::InvalidArgument("invalid args `" + std::string(key) + "` for command `" + command_ +
                                "`: command " + command_ + " missing required key " +
                                std::string(key));
}

Error CommandArgs::invalid(std::string_view key, std::string_view expected) const {
  return Error::InvalidArgument("invalid args `" + std::string(key) + "` for command `" + command_ +
                                "`: expected " + std::string(expected));
}

Result<std::string> CommandArgs::text(std::string_view key) const {
  auto found = args_.find(key);
  // Null counts as absent, not as a wrong type: a null title is reported as missing, while the
  // number 5 is reported as not a string.
  if (found == args_.end() || found->is_null()) return missing(key);
  if (!found->is_string()) return invalid(key, "a string");
  return found->get<std::string>();
}

Result<std::optional<std::string>> CommandArgs::optional_text(std::string_view key) const {
  auto found = args_.find(key);
  if (found == args_.end() || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) return invalid(key, "a string or null");
  return std::optional<std::string>(found->get<std::string>());
}

Result<std::uint32_t> CommandArgs::u32(std::string_view key) const {
  auto found = args_.find(key);
  if (found == args_.end() || found->is_null()) return missing(key);
  // JSON.stringify writes whole numbers without a fraction, so a float here is a fractional
  // (or out-of-range) value; negative numbers parse as signed integers.
  if (!found->is_number_unsigned()) return invalid(key, "an unsigned 32-bit integer");
  // Read at 64 bits so the range check sees the whole value: 4294967296 is refused below, where a
  // direct 32-bit read would wrap it to 0.
  const auto value = found->get<std::uint64_t>();
  if (value > std::numeric_limits<std::uint32_t>::max())
    return invalid(key, "an unsigned 32-bit integer");
  return static_cast<std::uint32_t>(value);
}

}  // namespace tavrimo::shell
