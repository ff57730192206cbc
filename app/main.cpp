// The desktop program `vantorr`.

#include <cstdio>
#include <cstdlib>

#include "desktop_shell.hpp"

int main(int argc, char** argv) {
    const int status = vantorr::app::run_desktop_shell(argc, argv);
    // The clock thread is never joined: end the process here rather than run
    // static destructors under a thread that may be mid-tick.
    std::fflush(nullptr);
    std::_Exit(status);
}
