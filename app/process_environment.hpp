#pragma once
// Settings the program gives GTK and WebKit through the environment, because
// that is the only way they take them.

namespace vantorr::app {

// Call first thing, before GTK is initialised; the web processes WebKit
// starts inherit the settings. A variable already set by whoever started the
// program is left as it is.
//
// GDK_GL=disable: nothing in the window is drawn with OpenGL (the web view
// draws on the CPU, see console_web_view.cpp), yet GDK would otherwise probe
// GL when it opens the display; without a GPU that loads a software driver
// and costs about 150 ms of every start.
//
// Malloc=1: WebKit's web process then uses the C library's allocator instead
// of its own. The page receives a view of about a megabyte every second;
// WebKit's own allocator hands the memory of each freed view back to the
// system within moments, so every second's strings land on fresh pages and
// the web process spends about half its idle time in page faults. Its
// hardening against hostile pages protects nothing here: the view shows only
// the program's built-in page and can navigate nowhere else. (The program's
// own WebKit allocator has started before main and keeps its setting.)
void prepare_process_environment();

}  // namespace vantorr::app
