// Writes the full-size world (every list at its bound) as the save in the
// given data directory, so that the whole-program benches (desktop_bench.sh,
// web_bench.sh) measure the programs at their heaviest.
// Usage: write_full_size_save DIR

#include <cstdio>

#include "full_size_world.hpp"
#include "world_save.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: write_full_size_save DIR\n", stderr);
        return 2;
    }
    if (auto saved = vantorr::save_world(vantorr::test_support::full_size_world(), argv[1]); !saved) {
        std::fprintf(stderr, "%s\n", saved.error().c_str());
        return 1;
    }
    return 0;
}
