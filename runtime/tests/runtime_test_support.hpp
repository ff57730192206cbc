#pragma once
// Shared steps of the runtime tests: starting a runtime that must start,
// preparing a save file with a given world, and reading command replies.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "data_directory.hpp"
#include "runtime.hpp"
#include "save_file.hpp"
#include "store.hpp"
#include "temp_directory.hpp"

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

// A runtime started on a new save in a directory of its own, with a second
// connection to that save for looking at what it wrote.
class StartedRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = must_start(temp.path());
        ASSERT_TRUE(runtime);
        save = std::make_unique<SaveFile>(temp.path() / kSaveFileName);
    }

    test_support::TempDirectory temp;
    std::shared_ptr<Runtime> runtime;
    std::unique_ptr<SaveFile> save;
};

}  // namespace vantorr::testing
