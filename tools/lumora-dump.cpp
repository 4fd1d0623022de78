// lumora-dump FILE: prints a Lumora file's blocks and every record (type,
// fields, text). A damaged file is printed as far as it reads, then
// "error: REASON (at byte N)", and the tool exits 1.

#include "interchange/LumoraDump.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: lumora-dump FILE\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "lumora-dump: cannot open " << argv[1] << "\n";
        return 1;
    }
    // A page holds at most 32767 records of a few hundred bytes each, so no
    // file of sound pages comes near this; a larger one is not read whole.
    constexpr std::streamsize limit = 1LL << 30;
    std::vector<std::uint8_t> bytes;
    char buffer[1 << 16];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + file.gcount());
        if (static_cast<std::streamsize>(bytes.size()) > limit) {
            std::cerr << "lumora-dump: " << argv[1] << " is larger than any Lumora file\n";
            return 1;
        }
    }
    if (file.bad()) {
        std::cerr << "lumora-dump: cannot read " << argv[1] << "\n";
        return 1;
    }
    const tessarel::LumoraDump::Result result = tessarel::LumoraDump::dump(bytes);
    std::cout << result.text;
    return result.ok() ? 0 : 1;
}
