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
        return fail("The run card is larger than " + std::to_string(kMaxRunCardBytes) + " bytes: it is no card.");
    }
    auto card = read_run_card(text);
    if (!card) return fail(card.error());
    auto verified = verify_run_card(card.value());
    if (!verified) return fail(verified.error());
    return "Verified " + card.value().code + ": " + describe_result(verified.value());
}

}  // namespace vantorr
