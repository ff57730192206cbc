#include "verify_card.hpp"

#include <fstream>

#include "run_card.hpp"
#include "text_line.hpp"

namespace vantorr {

Result<std::string> verify_card_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("Cannot read " + excerpt(file.string()) + ".");
    // One byte past the limit is enough to refuse a larger file without
    // reading all of it.
    std::string text(kMaxRunCardBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxRunCardBytes) {
        // A file's size is known without reading it; a pipe's is not, and
        // what was read stands for it.
        std::error_code unknown;
        const auto size = std::filesystem::file_size(file, unknown);
        return fail(oversized_run_card_text(unknown ? text.size() : size));
    }
    auto card = check_run_card(text);
    if (!card) return fail(card.error());
    return verified_text(card.value());
}

}  // namespace vantorr
