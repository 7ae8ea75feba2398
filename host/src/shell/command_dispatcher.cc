/*
 * Routes a page message to its command handler and turns answers into text. invoke_message parses
 * the message and picks out the name, then invoke finds the handler and checks the shape of the
 * arguments. Failures on the way use the same reply callback as the handler's answer, which may
 * come after invoke has returned.
 */
#include "shell/command_dispatcher.h"

#include <exception>
#include <memory>

namespace tavrimo::shell {

Status CommandDispatcher::add(std::string name, CommandHandler handler) {
  if (handlers_.find(name) != handlers_.end()) {
    return Error::Conflict("command `" + name + "` is already registered");
  }
  handlers_.emplace(std::move(name), std::move(handler));
  return Status::Ok();
}

void CommandDispatcher::invoke(std::string_view name, const nlohmann::json& args,
                               CommandReply reply) const {
  auto found = handlers_.find(name);
  if (found == handlers_.end()) {
    reply(Error::NotFound("command " + std::string(name) + " not found"));
    return;
  }
  Result<CommandArgs> checked = CommandArgs::from(name, args);
  if (!checked.ok()) {
    reply(checked.error());
    return;
  }
  // A handler that throws must still answer once; a reply it already sent wins.
  auto answered = std::make_shared<bool>(false);
  // The flag is shared because copying a std::function copies its captures: the handler's copy and
  // the one used in the catch blocks must see the same state. Later answers are dropped silently.
  CommandReply once = [answered, reply](Result<nlohmann::json> answer) {
    if (*answered) return;
    *answered = true;
    reply(std::move(answer));
  };
  // This covers the handler's synchronous part; an exception in a callback it leaves for later
  // does not pass through here.
  try {
    found->second(*checked, once);
  } catch (const std::exception& e) {
    once(Error::Internal(std::string("command failed: ") + e.what()));
  } catch (...) {
    once(Error::Internal("command failed"));
  }
}

void invoke_message(const CommandDispatcher& dispatcher, std::string_view message_json,
                    CommandReply reply) {
  // With exceptions turned off, a syntax error comes back as a discarded value.
  nlohmann::json message = nlohmann::json::parse(message_json, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    reply(Error::InvalidArgument("malformed command message"));
    return;
  }
  auto command = message.find("command");
  if (command == message.end() || !command->is_string()) {
    reply(Error::InvalidArgument("malformed command message: no command name"));
    return;
  }
  auto args = message.find("args");
  // Absent args travel as null, which CommandArgs::from accepts as an empty object.
  dispatcher.invoke(command->get<std::string>(), args == message.end() ? nlohmann::json() : *args,
                    std::move(reply));
}

std::string encode_reply(const Result<nlohmann::json>& answer) {
  nlohmann::json wire = nlohmann::json::object();
  if (answer.ok()) {
    wire["ok"] = true;
    wire["value"] = answer.value();
  } else {
    wire["ok"] = false;
    wire["error"] = answer.error().message;
  }
  // Replace invalid UTF-8 rather than throw: error texts may carry file names.
  return wire.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tavrimo::shell
