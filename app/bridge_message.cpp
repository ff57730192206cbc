#include "bridge_message.hpp"

namespace vantorr::app {

Result<Invocation> parse_bridge_message(std::string_view text) {
    using nlohmann::json;
    const json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object()) return fail("Command message is not a JSON object");
    const auto command = message.find("command");
    if (command == message.end() || !command->is_string()) return fail("Command name must be a text");
    Invocation invocation{command->get<std::string>()};
    const auto args = message.find("args");
    if (args == message.end() || args->is_null()) return invocation;
    if (!args->is_object()) return fail("Command arguments must be a JSON object");
    invocation.args = *args;
    return invocation;
}

}  // namespace vantorr::app
