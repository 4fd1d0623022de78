// Writes the crafted shapes at full size into a folder for every fuzz target,
// each getting the shapes of what it reads: typed streams of 1 MiB, binary
// property lists of 2 MiB, RTF of 1 MiB.
// Usage: fuzz_write_hostile_shapes FOLDER

#include "tests/fuzz/HostileShapes.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_write_hostile_shapes FOLDER\n";
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    auto write = [&](const char* target, const std::vector<tessarel::hostile::Shape>& shapes) {
        std::filesystem::create_directories(folder / target);
        for (const tessarel::hostile::Shape& shape : shapes)
            std::ofstream(folder / target / shape.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(shape.bytes.data()),
                    static_cast<std::streamsize>(shape.bytes.size()));
    };
    const auto typed = tessarel::hostile::typedStreamShapes(std::size_t {1} << 20);
    const auto keyed = tessarel::hostile::keyedArchiveShapes(std::size_t {2} << 20);
    write("TypedStreamFuzzer", typed);
    write("KeyedArchiveFuzzer", keyed);
    write("ModelArchiveFuzzer", typed);
    write("ModelArchiveFuzzer", keyed);
    const auto rtf = tessarel::hostile::rtfShapes(std::size_t {1} << 20);
    write("RtfCodecFuzzer", rtf);
    // A settings file is text, but nothing stops it holding any bytes.
    write("WindowRestorationFuzzer", typed);
    // The pasteboard's music is a typed stream; pasted rich text meets our RTF reader.
    write("ClipboardPayloadFuzzer", typed);
    write("ForeignTextPasteFuzzer", rtf);
    // Text libraries and percussion maps are typed streams of values.
    write("BesideScoreFilesFuzzer", typed);
    // Score files are typed streams, exchange files keyed archives; opening reads either.
    write("ScoreFileFuzzer", typed);
    write("ExchangeFileFuzzer", keyed);
    write("OpenPathFuzzer", typed);
    write("OpenPathFuzzer", keyed);
    // Exchange files whose measure store names far more measures than they hold.
    const auto stores = tessarel::hostile::measureStoreShapes(std::size_t {2} << 20);
    write("ExchangeFileFuzzer", stores);
    write("OpenPathFuzzer", stores);
    return 0;
}
