#pragma once
// Shared steps of the runtime tests: starting a runtime that must start,
// preparing a save file with a given world, and reading command replies.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "runtime.hpp"
#include "store.hpp"

namespace vantorr::testing {

inline std::shared_ptr<Runtime> must_start(const std::filesystem::path& directory) {
    auto runtime = Runtime::start(directory);
    if (!runtime) ADD_FAILURE() << "start-up failed: " << runtime.error();
    return runtime ? runtime.value() : nullptr;
}

// Writes `world` as the save in `directory`, the way an earlier run would have.
inline void write_save(const std::filesystem::path& directory, const World& world) {
    std::filesystem::create_directories(directory);
    auto store = Store::open((directory / kSaveFileName).string());
    ASSERT_TRUE(store) << store.error();
    Status saved = store.value().save(world);
    ASSERT_TRUE(saved) << saved.error();
}

// The reply of a command that must succeed, parsed.
inline nlohmann::json must_reply(Runtime& runtime, std::string_view name,
                                 const nlohmann::json& arguments = nlohmann::json::object()) {
    auto reply = runtime.command(name, arguments);
    if (!reply) {
        ADD_FAILURE() << name << " failed: " << reply.error();
        return nullptr;
    }
    return nlohmann::json::parse(reply.value());
}

inline nlohmann::json act_arguments(const nlohmann::json& action) { return {{"action", action}}; }

}  // namespace vantorr::testing
