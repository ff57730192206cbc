// Writes the full-size world (every list at its bound) as the save in the
// given data directory, so that the whole-program benches (desktop_bench.sh,
// web_bench.sh) measure the programs at their heaviest.
// Usage: vantorr_write_full_size_save DIR

#include <cstdio>
#include <filesystem>

#include "data_directory.hpp"
#include "full_size_world.hpp"
#include "store.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: vantorr_write_full_size_save DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path directory = std::filesystem::absolute(argv[1]);
    if (auto created = vantorr::create_data_directory(directory); !created) {
        std::fprintf(stderr, "%s\n", created.error().c_str());
        return 1;
    }
    auto store = vantorr::Store::open((directory / vantorr::kSaveFileName).string());
    if (!store) {
        std::fprintf(stderr, "%s\n", store.error().c_str());
        return 1;
    }
    if (auto saved = store.value().save(vantorr::fixtures::full_size_world()); !saved) {
        std::fprintf(stderr, "%s\n", saved.error().c_str());
        return 1;
    }
    return 0;
}
