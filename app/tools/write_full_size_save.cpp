// Writes a "world.sqlite" holding the full-size world (every list at its
// bound), so the desktop bench measures the program at its heaviest.
// Usage: vantorr_write_full_size_save <path/to/world.sqlite>

#include <iostream>

#include "full_size_world.hpp"
#include "store.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vantorr_write_full_size_save <path/to/world.sqlite>\n";
        return 2;
    }
    auto store = vantorr::Store::open(argv[1]);
    if (!store) {
        std::cerr << store.error() << '\n';
        return 1;
    }
    const vantorr::Status saved = store.value().save(vantorr::fixtures::full_size_world());
    if (!saved) {
        std::cerr << saved.error() << '\n';
        return 1;
    }
    return 0;
}
