#pragma once
// How a command's one answer goes back to the page on each transport. Pure;
// thread-safe.
#include <cstdint>
#include <string>

#include "bridge/resolver.h"
#include "platform/platform.h"

namespace lomira::bridge {

// The "ipc" scheme: status 200, the answer as body, `Shell-Response` "ok" or
// "error", and the headers every response carries.
platform::SchemeResponse scheme_answer(CommandAnswer answer);
// A transport error (405, 500): plain text.
platform::SchemeResponse scheme_error(int status, std::string text);
// The answer to OPTIONS.
platform::SchemeResponse scheme_preflight();

// The message handler: a script that runs the page's success or failure
// callback with the answer's value. Object and array texts longer than 10240
// bytes go through the page's JSON parser instead of being a literal.
std::string message_answer_script(const CommandAnswer& answer, std::uint32_t callback, std::uint32_t error);

// The script that reports an unparsable message through console.error.
std::string message_error_script(const std::string& message);

// The same two answers as replies, for a transport that hands its answers to
// the sending document's answer function: the value (JSON text or bytes) for
// the success or failure callback, and the text for console.error.
platform::MessageReply message_reply(CommandAnswer answer, std::uint32_t callback, std::uint32_t error);
platform::MessageReply message_error_reply(const std::string& message);

}  // namespace lomira::bridge
