#include "desktop_shell.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <string_view>

#include "app_icon.hpp"
#include "app_identity.hpp"
#include "command_bridge.hpp"
#include "console_command.hpp"
#include "data_directory.hpp"
#include "console_web_view.hpp"
#include "pointer_press.hpp"
#include "rendering_facts.hpp"
#include "runtime.hpp"
#include "shell_operation_handlers.hpp"
#include "shell_operations.hpp"
#include "webkit_tuning.hpp"
#include "window_frame.hpp"
#include "window_state_keeper.hpp"

namespace vantorr::app {
namespace {

namespace fs = std::filesystem;

// The desktop program and browser mode share one save directory.
static_assert(kIdentifier == kApplicationIdentifier);

fs::path per_user_directory(const char* base) { return fs::path(base) / std::string(kIdentifier); }

class DesktopShell {
public:
    DesktopShell(ShellHooks hooks, Rendering rendering, std::optional<RunToStart> new_run)
        : hooks_(std::move(hooks)),
          rendering_(rendering),
          new_run_(new_run),
          data_directory_(default_data_directory()) {
        if (data_directory_) start_loading_save(data_directory_.value());
    }

    int run(int argc, char** argv) {
        const std::string identifier(kIdentifier);
        GtkApplication* application = gtk_application_new(identifier.c_str(), G_APPLICATION_NON_UNIQUE);
        application_ = application;
        g_set_application_name(std::string(kProductName).c_str());
        g_signal_connect(application, "activate", G_CALLBACK(on_activate), this);
        g_unix_signal_add(SIGINT, on_signal, this);
        g_unix_signal_add(SIGTERM, on_signal, this);
        // Closing the terminal that started the program is a way to quit too.
        g_unix_signal_add(SIGHUP, on_signal, this);
        if (data_directory_) start_loading_page(data_directory_.value());
        reach("page_loading");
        const int status = g_application_run(G_APPLICATION(application), argc, argv);
        return status != 0 ? status : exit_status_;
    }

private:
    static void on_activate(GtkApplication* application, gpointer self) {
        static_cast<DesktopShell*>(self)->activate(application);
    }

    static gboolean on_signal(gpointer self) {
        static_cast<DesktopShell*>(self)->request_exit();
        return G_SOURCE_CONTINUE;
    }

    static gboolean on_visibility(GtkWidget*, GdkEventVisibility* event, gpointer self) {
        static_cast<DesktopShell*>(self)->show_page_while_seen(event->state != GDK_VISIBILITY_FULLY_OBSCURED);
        return FALSE;
    }

    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<DesktopShell*>(self)->request_exit();
        return TRUE;  // the exit request closes the window itself, after saving
    }

    void activate(GtkApplication* application) {
        // Activation comes again if GTK is asked to; there is only one window.
        if (window_ != nullptr) {
            gtk_window_present(window_);
            return;
        }
        reach("activated");
        // Before any window exists: GTK gives the default icon only to windows
        // made after it is set. The milliseconds it takes pass while the web
        // process is still starting. A failure (a damaged build) costs only
        // the icon.
        (void)use_application_icon();
        if (!data_directory_) {
            report_start_up_failure(data_directory_.error());
            return;
        }
        state_keeper_ = std::make_unique<WindowStateKeeper>(
            per_user_directory(g_get_user_config_dir()) / std::string(kWindowStateFileName));
        create_window(application);
        reach("window_shown");
        const Status started = start_up();
        reach("runtime_started");
        if (!started) report_start_up_failure(started.error());
    }

    // WebKit's web process takes about half a second to start, so the page
    // starts loading before anything else is set up. No command can arrive
    // before activation has finished: the main loop is not running yet.
    void start_loading_page(const fs::path& data_directory) {
        view_ = create_console_web_view({data_directory / "webview", per_user_directory(g_get_user_cache_dir())},
                                        hooks_.extra_script,
                                        [this](const Invocation& call) { return handle(call); }, rendering_);
        pointer_.attach(GTK_WIDGET(view_));
        load_console(view_);
    }

    void create_window(GtkApplication* application) {
        window_ = GTK_WINDOW(gtk_application_window_new(application));
        configure_main_window(window_);
        state_keeper_->apply(kMainWindowLabel, window_);
        shell_window_ = ShellWindow{window_, &pointer_, state_keeper_.get(), true};

        gtk_container_add(GTK_CONTAINER(window_), frame_around(GTK_WIDGET(view_)));
        g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
        gtk_widget_add_events(GTK_WIDGET(window_), GDK_VISIBILITY_NOTIFY_MASK);
        g_signal_connect(window_, "visibility-notify-event", G_CALLBACK(on_visibility), this);
        gtk_widget_show_all(GTK_WIDGET(window_));
        gtk_window_present(window_);
    }

    // WebKit takes the page for hidden while the window is minimised or
    // hidden, but not while other windows cover all of it (the X server says
    // so only without a compositing window manager, which keeps every window
    // drawn). Unmapping the view then makes the page hidden too: it draws
    // nothing, and the page holds its animations where they stand
    // (web/src/styles/motionHold.ts) until the window is seen again.
    void show_page_while_seen(bool seen) {
        if (view_ == nullptr || gtk_widget_get_child_visible(GTK_WIDGET(view_)) == seen) return;
        gtk_widget_set_child_visible(GTK_WIDGET(view_), seen);
    }

    // The start-up step opens the save (creating the data directory), loads
    // it and saves at once. A full-size save takes a few hundred milliseconds
    // to load, which on the main thread would hold up the web process: it
    // cannot get through its start or fetch the page while this thread is
    // busy. So the load runs on its own thread from the first moment, beside
    // GTK's start, the web view's and the window's.
    void start_loading_save(const fs::path& data_directory) {
        loading_ = std::async(std::launch::async, [data_directory] { return Runtime::start(data_directory); });
    }

    // Takes the loaded game (waiting for the load if it is not done yet)
    // and starts the one-second clock.
    Status start_up() {
        auto started = loading_.get();
        if (!started) return fail(started.error());
        // Before the clock or the page can see the old world; a failure
        // stops the start with the old save as it was.
        if (new_run_) {
            if (auto run = start_run(*started.value(), *new_run_); !run) return fail(run.error());
        }
        runtime_ = std::move(started.value());
        return runtime_->start_clock(steady_time_source());
    }

    void reach(std::string_view step) const {
        if (hooks_.reached) hooks_.reached(step);
    }

    void report_start_up_failure(const std::string& text) {
        std::cerr << text << '\n';
        exit_status_ = 1;
        if (window_ != nullptr) gtk_widget_hide(GTK_WIDGET(window_));
        GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                                   GTK_BUTTONS_CLOSE, "Vantorr could not start");
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), std::string(kMainWindowTitle).c_str());
        gtk_window_set_application(GTK_WINDOW(dialog), application_);
        g_signal_connect_swapped(dialog, "response", G_CALLBACK(g_application_quit), application_);
        gtk_widget_show_all(dialog);
    }

    Result<std::string> handle(const Invocation& call) {
        if (hooks_.intercept) {
            if (auto answer = hooks_.intercept(call)) return *answer;
        }
        auto answer = route(call);
        if (hooks_.answered) hooks_.answered(call, answer);
        return answer;
    }

    Result<std::string> route(const Invocation& call) {
        if (is_console_command_name(call.command)) {
            if (!runtime_) return fail("Vantorr is still starting");
            return runtime_->command(call.command, call.args);
        }
        const auto permitted = permit_shell_operation(call.command);
        if (!permitted) return fail(permitted.error());
        const auto result = run_shell_operation(permitted.value(), call.args, shell_window_);
        if (!result) return fail(result.error());
        return result.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    // The exit request: the exit save, then the window state, then quit. A
    // start-up that failed has neither a game to save nor a window worth
    // remembering.
    void request_exit() {
        if (exiting_) return;
        exiting_ = true;
        if (runtime_) {
            const Status saved = runtime_->exit_save();
            if (!saved) {
                std::cerr << saved.error() << '\n';
                exit_status_ = 1;
            }
            state_keeper_->save(kMainWindowLabel, window_);
        }
        g_application_quit(G_APPLICATION(application_));
    }

    ShellHooks hooks_;
    Rendering rendering_;
    std::optional<RunToStart> new_run_;  // --new-run or --code: started once the save is open
    // The per-user save directory, the same one browser mode uses.
    Result<fs::path> data_directory_;
    GtkApplication* application_ = nullptr;
    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    PointerPressTracker pointer_;
    std::unique_ptr<WindowStateKeeper> state_keeper_;
    ShellWindow shell_window_;
    std::future<Result<std::shared_ptr<Runtime>>> loading_;
    std::shared_ptr<Runtime> runtime_;
    bool exiting_ = false;
    int exit_status_ = 0;
};

// VANTORR_DEBUG=1 (any value but empty or 0) has the program say on standard
// error how it chose to draw; otherwise it writes nothing there in normal
// operation.
bool debug_switched_on() {
    const char* value = std::getenv("VANTORR_DEBUG");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

// Decided before GTK starts: the software choice sets environment variables
// GTK reads when it opens the display.
Rendering choose_rendering_for_this_machine() {
    const RenderingChoice choice = choose_rendering(gather_rendering_facts());
    if (!choice.problem.empty()) std::cerr << choice.problem << '\n';
    if (debug_switched_on()) std::cerr << describe(choice) << '\n';
    return choice.rendering;
}

}  // namespace

int run_desktop_shell(int argc, char** argv, ShellHooks hooks, std::optional<RunToStart> new_run) {
    const auto reach = [&hooks](std::string_view step) {
        if (hooks.reached) hooks.reached(step);
    };
    reach("shell_entered");
    const Rendering rendering = choose_rendering_for_this_machine();
    reach("rendering_chosen");
    tune_gtk_and_webkit(rendering);
    GError* error = nullptr;
    if (!gtk_init_with_args(&argc, &argv, nullptr, nullptr, nullptr, &error)) {
        std::cerr << "Unable to launch Vantorr: "
                  << (error != nullptr ? error->message : "the display cannot be opened") << '\n';
        g_clear_error(&error);
        return 1;
    }
    reach("gtk_initialised");
    DesktopShell shell(std::move(hooks), rendering, new_run);
    return shell.run(argc, argv);
}

}  // namespace vantorr::app
