#pragma once
// The console page built into the program: its files, looked up by request
// path, and the content-security policies it is served with.

#include <string>
#include <string_view>
#include <vector>

namespace vantorr {

struct Asset {
    std::string body;          // the file's bytes, decompressed
    std::string content_type;  // e.g. "text/html; charset=utf-8"
    std::string_view brotli;   // the same bytes as stored, Brotli-compressed; lives as long as the program
};

// The built-in file at `path` ("/index.html", "/assets/index-<hash>.js",
// "/assets/index-<hash>.css"); "/" and every path that names no built-in
// file give index.html, so a reload on any route shows the console. A query
// or fragment after the path is ignored.
Asset find_asset(std::string_view path);

// The paths of every built-in file, index.html first.
std::vector<std::string> asset_paths();

// SHA-256 of the page's module script, base64-encoded.
std::string_view module_script_sha256();

// The public usage-analytics key the page was built with; empty when the page
// reports no usage. A collector of the page's batches accepts only this key.
std::string_view page_analytics_key();

// The policy inside the desktop shell: the page reaches the program only
// through the shell's IPC channel.
std::string shell_content_security_policy();

// The policy for the page served to an ordinary browser: same-origin
// requests only (plus the usage-analytics origin when the page was built
// with one).
std::string browser_content_security_policy();

}  // namespace vantorr
