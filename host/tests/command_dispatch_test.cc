/*
 * Exercises the path of a command message from its JSON arguments through the dispatcher to the
 * encoded reply, plus the rule for which links open outside the web view. args_of builds an
 * argument object for the typed getters, and run sends a raw message and checks that one answer
 * came back. The dispatcher is tested with small commands registered on the spot, so no host or
 * page is needed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/command_args.h"
#include "shell/command_dispatcher.h"
#include "shell/opener_rules.h"

namespace tavrimo::shell {
namespace {

using nlohmann::json;

// The fixed command name matters: the count test looks for "shell_set_tray" in the error texts.
CommandArgs args_of(const json& value) {
  Result<CommandArgs> args = CommandArgs::from("shell_set_tray", value);
  EXPECT_TRUE(args.ok());
  return *args;
}

// The bounds are 0 and 4294967295, which is 2^32 - 1; one more would wrap to 0 if it were simply
// cast. Strings, booleans, fractions and null are refused, not converted, and so is a missing key.
TEST(CommandArgs, CountMustBeAnUnsigned32BitWhole) {
  const struct {
    const char* json;
    bool ok;
  } cases[] = {
      {R"({"count":0})", true},
      {R"({"count":3})", true},
      {R"({"count":4294967295})", true},
      {R"({"count":4294967296})", false},
      {R"({"count":-1})", false},
      {R"({"count":1.5})", false},
      {R"({"count":"3"})", false},
      {R"({"count":null})", false},
      {R"({})", false},
      {R"({"count":true})", false},
  };
  for (const auto& c : cases) {
    Result<std::uint32_t> count = args_of(json::parse(c.json)).u32("count");
    EXPECT_EQ(count.ok(), c.ok) << c.json;
    if (!count.ok()) {
      // The text names the argument and the command.
      EXPECT_NE(count.error().message.find("count"), std::string::npos) << c.json;
      EXPECT_NE(count.error().message.find("shell_set_tray"), std::string::npos) << c.json;
    }
  }
}

TEST(CommandArgs, TextAndOptionalText) {
  CommandArgs args = args_of(json{{"title", "t"}, {"n", 3}, {"none", nullptr}});
  EXPECT_EQ(*args.text("title"), "t");
  EXPECT_FALSE(args.text("n").ok());
  EXPECT_FALSE(args.text("absent").ok());
  EXPECT_FALSE(args.text("none").ok());
  // Absent and null both read as an empty optional inside a successful result. A value of the
  // wrong type, as with `n` below, is a failure instead, so a caller can tell "not given" from
  // "given wrongly".
  EXPECT_FALSE(args.optional_text("absent")->has_value());
  EXPECT_FALSE(args.optional_text("none")->has_value());
  // The first star opens the Result, the second the optional.
  EXPECT_EQ(**args.optional_text("title"), "t");
  Result<std::optional<std::string>> wrong = args.optional_text("n");
  ASSERT_FALSE(wrong.ok());
  EXPECT_NE(wrong.error().message.find("`n`"), std::string::npos);
}

// A null value stands for "no arguments", which suits commands that take none; arrays and plain
// text are refused.
TEST(CommandArgs, ArgumentsMustBeAnObjectOrAbsent) {
  EXPECT_TRUE(CommandArgs::from("shell_watched_folder", json()).ok());
  EXPECT_FALSE(CommandArgs::from("shell_notify", json::array({1})).ok());
  EXPECT_FALSE(CommandArgs::from("shell_notify", json("text")).ok());
}

// The reply lambda refers to locals of this function, so it suits commands that answer before
// invoke_message returns. Counting the calls catches both a missing and a doubled answer.
Result<json> run(const CommandDispatcher& dispatcher, std::string_view message) {
  std::optional<Result<json>> answer;
  int calls = 0;
  invoke_message(dispatcher, message, [&](Result<json> result) {
    ++calls;
    answer.emplace(std::move(result));
  });
  EXPECT_EQ(calls, 1) << message;
  // Without an answer the caller still gets an error result, so the test goes on to report a
  // failure instead of reading an empty optional.
  return answer ? std::move(*answer) : Result<json>(Error::Internal("no answer"));
}

TEST(CommandDispatcher, RoutesChecksAndAnswersOnce) {
  CommandDispatcher dispatcher;
  bool body_ran = false;
  ASSERT_TRUE(dispatcher
                  .add("echo",
                       [&](const CommandArgs& args, CommandReply reply) {
                         body_ran = true;
                         Result<std::string> text = args.text("text");
                         if (!text.ok()) return reply(text.error());
                         reply(json(*text));
                       })
                  .ok());
  ASSERT_TRUE(
      dispatcher
          .add("throws", [](const CommandArgs&, CommandReply) { throw std::runtime_error("boom"); })
          .ok());
  // The first "echo" must survive this refused attempt, because the next check expects its answer.
  EXPECT_FALSE(dispatcher.add("echo", [](const CommandArgs&, CommandReply) {}).ok())
      << "duplicates are refused";

  EXPECT_EQ(*run(dispatcher, R"({"command":"echo","args":{"text":"hi"}})"), json("hi"));
  // An unknown name, a missing name and text that is not JSON each give an error answer through
  // the same reply path.
  EXPECT_FALSE(run(dispatcher, R"({"command":"nope","args":{}})").ok());
  EXPECT_FALSE(run(dispatcher, R"({"args":{}})").ok());
  EXPECT_FALSE(run(dispatcher, "not json").ok());
  // The message has no "args" at all, which is accepted. The exception thrown by the body comes
  // back as an error that keeps its text.
  Result<json> thrown = run(dispatcher, R"({"command":"throws"})");
  ASSERT_FALSE(thrown.ok());
  EXPECT_NE(thrown.error().message.find("boom"), std::string::npos);

  // The successful echo call set the flag, so it is cleared before checking that the body stays
  // out of reach.
  body_ran = false;
  EXPECT_FALSE(run(dispatcher, R"({"command":"echo","args":[1]})").ok());
  EXPECT_FALSE(body_ran) << "a mistyped argument object never reaches the command";
}

// The texts are compared literally, so key order counts: nlohmann::json sorts object keys, which
// puts "error" before "ok" and "ok" before "value".
TEST(CommandDispatcher, ReplyWireForm) {
  EXPECT_EQ(encode_reply(json()), R"({"ok":true,"value":null})");
  EXPECT_EQ(encode_reply(json{{"base64", "AA=="}}), R"({"ok":true,"value":{"base64":"AA=="}})");
  EXPECT_EQ(encode_reply(Error::NotFound("file not found")),
            R"({"error":"file not found","ok":false})");
  // Invalid UTF-8 in an error text (a file name) must not throw.
  EXPECT_NO_THROW(encode_reply(Error::IO(std::string("bad \xff name"))));
}

TEST(Opener, OnlyWebMailAndPhoneAddressesLeaveTheWebView) {
  for (const char* url : {"https://example.org/a", "http://x", "HTTPS://X", "mailto:clerk@town.gov",
                          "tel:+15551234"}) {
    EXPECT_TRUE(is_external_url(url)) << url;
  }
  // The refused list includes the interface's own address, which has to stay in the web view, and
  // "https:", which has a permitted scheme but nothing after it.
  for (const char* url : {"ftp://example.org", "file:///etc/passwd", "javascript:alert(1)",
                          "tavrimo://localhost/", "https:", "no-scheme", ""}) {
    EXPECT_FALSE(is_external_url(url)) << url;
  }
}

}  // namespace
}  // namespace tavrimo::shell
