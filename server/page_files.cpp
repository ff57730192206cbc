/*
 * A linear search by exact path that falls back to the first file, index.html.
 */
#include "page_files.hpp"

namespace vantorr::web {

const PageFile& PageFiles::find(std::string_view path) const {
    for (const auto& file : files) {
        if (file.path == path) return file;
    }
    return files.front();
}

}  // namespace vantorr::web
