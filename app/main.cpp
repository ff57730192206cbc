// The desktop program `vantorr`.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "desktop_options.hpp"
#include "desktop_shell.hpp"
#include "vantorr_version.hpp"

namespace {

// GTK's own options as GTK describes them; asking needs no display.
std::string gtk_option_help() {
    GOptionContext* context = g_option_context_new(nullptr);
    GOptionGroup* gtk = gtk_get_option_group(FALSE);
    g_option_context_add_group(context, gtk);  // the context owns the group now
    gchar* help = g_option_context_get_help(context, FALSE, gtk);
    std::string text = help != nullptr ? help : "";
    g_free(help);
    g_option_context_free(context);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vantorr::app;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    switch (desktop_request(arguments)) {
        case DesktopRequest::ShowHelp:
            std::fputs(desktop_help(option_lines(gtk_option_help())).c_str(), stdout);
            return 0;
        case DesktopRequest::ShowVersion:
            std::fputs(vantorr::version_line("vantorr").c_str(), stdout);
            return 0;
        case DesktopRequest::Play:
            break;
    }
    // Checked before GTK or the save is touched: a mistyped option changes nothing.
    auto run = take_new_run_options(arguments);
    if (!run) {
        std::fprintf(stderr, "%s (try vantorr --help)\n", run.error().c_str());
        return 2;
    }
    // GTK reads the program name and the arguments left for it; argv's own
    // strings outlive the program's run.
    std::vector<char*> gtk_argv{argv[0]};
    for (const std::string_view argument : run.value().gtk_arguments) {
        gtk_argv.push_back(const_cast<char*>(argument.data()));
    }
    gtk_argv.push_back(nullptr);
    const int status = run_desktop_shell(static_cast<int>(gtk_argv.size() - 1), gtk_argv.data(), {},
                                         run.value().new_run);
    // The clock thread is never joined: end the process here rather than run
    // static destructors under a thread that may be mid-tick.
    std::fflush(nullptr);
    std::_Exit(status);
}
