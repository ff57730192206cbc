#pragma once
// How GTK and WebKit are asked to run in this program: settings that only
// the environment or WebKit's exported switches can give.

#include "rendering_choice.hpp"

namespace vantorr::app {

// Call first thing, before GTK is initialised; the web processes WebKit
// starts inherit the environment part. Variables already set by whoever
// started the program are left as they are.
//
// With software rendering (rendering_choice.hpp); with the GPU GTK needs
// its OpenGL and WebKit its GPU buffers, so neither is set:
//
// GDK_GL=disable: nothing in the window is drawn with OpenGL (the web view
// draws on the CPU, see console_web_view.cpp), yet GDK would otherwise probe
// GL when it opens the display; without a GPU that loads a software driver
// and costs about 150 ms of every start. WebKit then notes once that it
// found no GL; that expected note is kept off standard error.
//
// WEBKIT_DISABLE_DMABUF_RENDERER=1: without GL in GTK the window cannot
// show GPU buffers anyway, and that renderer probes the GPU while the web
// context is made, before the web process is started; the web process then
// starts about 50 ms later.
//
// WEBKIT_WEB_RENDER_DEVICE_FILE is left alone. Without it WebKit brings up
// an EGL display on this process's main thread to find a render device
// for the web process (Mesa's software OpenGL and LLVM: 250 to 400 ms of
// the start on a busy 2-core machine). Naming a device that does not exist
// skips that, but the web process then takes the page for GPU-drawn and
// spends some 45 % of a core redrawing it while idle.
//
// Freed memory is kept: WebKit's own allocator hands freed memory back to
// the system within moments, so with a view built and answered every second
// each second's work lands on fresh pages and the processes spent about half
// their idle time in page faults. In this process WebKit's scavenger is
// switched off (when this WebKit exports the switch); the web processes get
// Malloc=1, WebKit's switch to the C library's allocator, which keeps freed
// pages for the next second. The hardening of WebKit's allocator against
// hostile pages protects nothing here: the view shows only the program's
// built-in page and can navigate nowhere else.
void tune_gtk_and_webkit(Rendering rendering);

}  // namespace vantorr::app
