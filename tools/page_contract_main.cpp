// vantorr-page-contract <output.ts>: writes the console page's contract
// with the core (page_contract.hpp). The build runs it before the page's.

#include <fstream>
#include <iostream>

#include "page_contract.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vantorr-page-contract <output.ts>\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << vantorr::page_contract::typescript_module();
    out.close();
    if (!out) {
        std::cerr << "vantorr-page-contract: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
