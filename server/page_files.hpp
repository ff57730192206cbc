#pragma once
// The console page's files as vantorr-web serves them: each file's bytes and
// the same bytes Brotli-compressed as the program stores them, so that a
// browser that accepts Brotli gets them without any work per request.

#include <string>
#include <string_view>
#include <vector>

namespace vantorr::web {

struct PageFile {
    std::string path;          // "/index.html", "/assets/index-<hash>.js", ...
    std::string content_type;
    std::string bytes;
    std::string_view brotli;   // stored for the life of the program
};

struct PageFiles {
    std::vector<PageFile> files;  // index.html first
    std::string content_security_policy;

    // The file at `path`; index.html for every path that names no file, so a
    // reload on any route shows the console. Needs at least one file.
    const PageFile& find(std::string_view path) const;
};

}  // namespace vantorr::web
