#include "assets.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "brotli_decode.hpp"
#include "embedded_assets.hpp"

namespace vantorr {
namespace {

constexpr std::string_view kIndexPath = "/index.html";

struct DecodedFile {
    std::string path;
    Asset asset;
};

// The embedded bytes were produced by the build from a page that built
// cleanly; a stream that does not decode means a broken build, which no
// request can cause or repair, so the program stops instead of serving junk.
[[noreturn]] void stop_on_corrupt_assets() {
    std::fputs("valid built-in page assets\n", stderr);
    std::abort();
}

std::vector<DecodedFile> decode_all() {
    std::vector<DecodedFile> decoded;
    for (const auto& file : embedded::files()) {
        auto body = brotli_decode({file.brotli, file.brotli_size}, file.size);
        if (!body) stop_on_corrupt_assets();
        decoded.push_back({std::string(file.path), Asset{std::move(*body), std::string(file.content_type),
                                                                 {reinterpret_cast<const char*>(file.brotli), file.brotli_size}}});
    }
    // index.html first: it is the fallback for every other path.
    std::stable_partition(decoded.begin(), decoded.end(), [](const DecodedFile& file) { return file.path == kIndexPath; });
    if (decoded.empty() || decoded.front().path != kIndexPath) stop_on_corrupt_assets();
    return decoded;
}

// Decompressed once, on first use; the files never change while the program runs.
const std::vector<DecodedFile>& decoded_files() {
    static const std::vector<DecodedFile> files = decode_all();
    return files;
}

std::string_view without_query(std::string_view path) {
    return path.substr(0, path.find_first_of("?#"));
}

// The page's font is inlined into its style sheet as a data: address, so
// fonts may come from there and from the page's own origin, nowhere else.
std::string policy(std::string_view img_sources, std::string_view connect_sources) {
    std::string text = "default-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; img-src ";
    text += img_sources;
    text += "; connect-src ";
    text += connect_sources;
    text += "; script-src 'self' 'sha256-";
    text += embedded::module_script_sha256();
    text += "'";
    return text;
}

}  // namespace

Asset find_asset(std::string_view path) {
    const auto& files = decoded_files();
    const auto wanted = without_query(path);
    for (const auto& file : files) {
        if (file.path == wanted) return file.asset;
    }
    return files.front().asset;
}

std::vector<std::string> asset_paths() {
    std::vector<std::string> paths;
    for (const auto& file : decoded_files()) paths.push_back(file.path);
    return paths;
}

std::string_view module_script_sha256() { return embedded::module_script_sha256(); }

std::string_view page_analytics_key() { return embedded::analytics_key(); }

std::string shell_content_security_policy() {
    return policy("'self' asset: data:", "ipc: http://ipc.localhost");
}

std::string browser_content_security_policy() {
    std::string connect_sources = "'self'";
    if (const auto origin = embedded::analytics_origin(); !origin.empty()) {
        connect_sources += ' ';
        connect_sources += origin;
    }
    return policy("'self' data:", connect_sources);
}

}  // namespace vantorr
