/*
 * Reads the desktop program's command line in two passes over the same arguments. desktop_request
 * first looks only for help or version. take_new_run_options then separates the new-run options
 * from the words GTK will get. option_lines and desktop_help build the help text from GLib's own
 * help output.
 */
#include "desktop_options.hpp"

#include <array>

#include "new_run_options.hpp"

namespace vantorr::app {

DesktopRequest desktop_request(std::span<const std::string_view> arguments) {
    static constexpr std::array<std::string_view, 5> help_options = {"--help", "-h", "-?", "--help-all",
                                                                     "--help-gtk"};
    // Words are compared in order and only as exact matches: "--version --help" gives ShowVersion,
    // "-- --help" gives Play, and "--help=x" is not a help option.
    for (const std::string_view argument : arguments) {
        if (argument == "--") break;
        if (argument == "--version") return DesktopRequest::ShowVersion;
        for (const std::string_view help : help_options) {
            if (argument == help) return DesktopRequest::ShowHelp;
        }
    }
    return DesktopRequest::Play;
}

Result<DesktopRun> take_new_run_options(std::span<const std::string_view> arguments) {
    DesktopRun run;
    NewRunOptions options;
    bool options_ended = false;
    // `i` is also advanced inside the loop when an option takes its value from the next word.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        // The "--" word itself and every word after it go to GTK unchanged, because options_ended
        // is set before the test below.
        if (word == "--") options_ended = true;
        const auto equals = word.find('=');
        // Without '=' the whole word is the name: "--seed=7" gives name "--seed" and value "7",
        // while "--seed" alone takes the next word.
        const std::string_view name = word.substr(0, equals);
        if (options_ended || !is_new_run_option(name)) {
            run.gtk_arguments.push_back(word);
            continue;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next word is taken whatever it looks like: "--seed --pace" makes "--pace" the
            // seed's value.
            value = arguments[++i];
        } else {
            // An option written last with no '=' and no following word fails here.
            return fail(std::string(name) + " needs a value");
        }
        if (auto read = read_new_run_option(options, name, value); !read) return fail(read.error());
    }
    // Only after every word has been read are the collected options turned into the run. That step
    // can still fail, for example on a combination of options.
    auto to_start = run_to_start(options);
    if (!to_start) return fail(to_start.error());
    run.new_run = to_start.value();
    return run;
}

// Keeps only lines starting with two spaces and a dash. For example, "Usage:\n  -x  y\n" gives "
// -x  y\n". A last line without a newline is still checked, and each kept line gets a newline.
std::string option_lines(std::string_view glib_help) {
    std::string lines;
    while (!glib_help.empty()) {
        const auto end = glib_help.find('\n');
        const std::string_view line = glib_help.substr(0, end);
        if (line.starts_with("  -")) lines.append(line).append("\n");
        if (end == std::string_view::npos) break;
        glib_help.remove_prefix(end + 1);
    }
    return lines;
}

std::string desktop_help(std::string_view gtk_option_lines) {
    // Laid out the way help2man reads it: the usage line, a one-line summary
    // (the manual page's name line), paragraphs, then "Options:" and "Files:".
    std::string help =
        "Usage: vantorr [OPTION]...\n"
        "Play Vantorr, a real-time security-operations game, in a window.\n"
        "\n"
        "You run a small rack of servers that earn money every simulated minute and\n"
        "defend them against attack campaigns: investigate the security-event log,\n"
        "respond (block, isolate, patch, restore, rotate, segment...) and read an\n"
        "incident report when a campaign ends. The game plays in one frameless,\n"
        "always-on-top window.\n"
        "\n"
        "The game saves itself every five seconds, after every action and when it\n"
        "quits, and continues from its save at the next start. Closing the window,\n"
        "SIGTERM, SIGINT or SIGHUP saves the game and quits. vantorr-web plays the\n"
        "same save in a browser; only one of the two can run on a save at a time.\n"
        "\n"
        "Options:\n";
    // The new-run options come first under "Options:", before help and version.
    help += kNewRunHelp;
    help +=
        "  -h, --help           print this help and exit\n"
        "      --version        print the name and version and exit\n";
    // The "GTK options:" heading appears only when GLib gave at least one option line.
    if (!gtk_option_lines.empty()) {
        help += "\nGTK options:\n";
        help += gtk_option_lines;
    }
    help +=
        "\n"
        "Files:\n"
        "  ~/.local/share/dev.vantorr.desktop/world.sqlite\n"
        "                      the save, in the data directory (under $XDG_DATA_HOME\n"
        "                      instead of ~/.local/share when that is set); created on\n"
        "                      the first run, kept when the game is uninstalled\n"
        "  ~/.config/dev.vantorr.desktop/.window-state.json\n"
        "                      the window's size and place (under $XDG_CONFIG_HOME\n"
        "                      when that is set)\n";
    return help;
}

}  // namespace vantorr::app
