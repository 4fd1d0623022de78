// musicxml-gmn FILE: prints the GMN text a MusicXML file ("xml", "musicxml"
// or compressed "mxl") converts to, as the import reads it; the first error
// and its place on failure.
#include <iostream>
#include <string>
#include <vector>

#include "document/files/ScoreFile.h"
#include "interchange/musicxml/XMLConverter.h"

int main(int argc, char** argv)
{
    using namespace tessarel;
    if (argc != 2) {
        std::cerr << "usage: musicxml-gmn FILE\n";
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ScoreFile::readWholeFile(argv[1], bytes, &error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::string gmn;
    if (!XMLConverter::processXML(bytes.data(), bytes.size(), &gmn, &error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::cout << gmn;
    return 0;
}
