/*
 * Sets two environment variables, each only if it is not already set.
 */
#include "process_environment.hpp"

#include <glib.h>

namespace vantorr::app {

void prepare_process_environment() {
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("Malloc", "1", FALSE);
}

}  // namespace vantorr::app
