// archive-dump FILE: prints the object graph of a typed-stream or keyed archive
// (score files, pasteboard copies, exchange files) to look inside damaged files.

#include "platform/archive/ArchiveDump.h"

#include "model/core/ModelClasses.h"
#include "platform/archive/ClassRegistry.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: archive-dump FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "archive-dump: cannot open " << argv[1] << ": " << std::strerror(errno) << "\n";
        return 2;
    }
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        std::cerr << "archive-dump: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::string text;
    // The model's classes name the fields of the records they wrote.
    tessarel::ClassRegistry known;
    tessarel::registerModelClasses(known);
    bool complete = tessarel::dumpArchive(data, text, &known);
    std::cout << text;
    if (!complete) {
        std::cerr << "archive-dump: " << argv[1] << " is damaged; see the error line above\n";
        return 1;
    }
    return 0;
}
