// Times GET /api/state against a running vantorr-web the way the page calls
// it: one keep-alive connection, one request after another, with the session
// cookie the printed address hands out.
// Usage: state_latency_bench SIGN_IN_URL [REQUESTS]
// Prints: requests=N median_ms=… p99_ms=… max_ms=… body_bytes=…

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Address {
    std::string host;
    int port = 0;
    std::string path;
};

bool parse_address(const std::string& url, Address& address) {
    // The host must be dotted digits, the port is required, and the path runs from the first
    // slash, keeping any query; a host name does not match.
    static const std::regex kUrl(R"(http://([0-9.]+):(\d+)(/.*))");
    std::smatch match;
    if (!std::regex_match(url, match, kUrl)) return false;
    address = Address{match[1], std::stoi(match[2]), match[3]};
    return true;
}

double percentile(std::vector<double> sorted, double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    Address address;
    if (argc < 2 || !parse_address(argv[1], address)) {
        std::fputs("Usage: state_latency_bench SIGN_IN_URL [REQUESTS]\n", stderr);
        return 2;
    }
    const int requests = argc > 2 ? std::stoi(argv[2]) : 1000;

    httplib::Client client(address.host, address.port);
    // One kept-alive connection carries the sign-in and every timed request, so connection setup
    // stays out of the timings.
    client.set_keep_alive(true);
    const auto signed_in = client.Get(address.path);
    // The sign-in must answer 303 with a cookie; anything else ends the run before any request is
    // timed.
    if (!signed_in || signed_in->status != 303 || !signed_in->has_header("Set-Cookie")) {
        std::fputs("state_latency_bench: signing in failed\n", stderr);
        return 1;
    }
    // Only name=value is kept, cut at the first semicolon before the cookie's attributes.
    const std::string cookie = signed_in->get_header_value("Set-Cookie").substr(0, signed_in->get_header_value("Set-Cookie").find(';'));
    const httplib::Headers headers{{"Cookie", cookie}};

    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<std::size_t>(requests));
    std::size_t body_bytes = 0;
    for (int i = 0; i < requests; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto answer = client.Get("/api/state", headers);
        const auto stop = std::chrono::steady_clock::now();
        if (!answer || answer->status != 200) {
            std::fprintf(stderr, "state_latency_bench: request %d failed\n", i);
            return 1;
        }
        // Overwritten each time, so only the last body's size is reported.
        body_bytes = answer->body.size();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    // Sorted once, so percentile can index directly and the maximum is the last element.
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("requests=%d median_ms=%.3f p99_ms=%.3f max_ms=%.3f body_bytes=%zu\n", requests,
                percentile(milliseconds, 0.5), percentile(milliseconds, 0.99), milliseconds.back(), body_bytes);
    return 0;
}
