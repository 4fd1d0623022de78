// Writes the crafted shapes at full size into the corpus folders of the fuzz
// targets that read them: typed streams of 1 MiB, binary property lists of 2 MiB.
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
    write("RtfCodecFuzzer", tessarel::hostile::rtfShapes(std::size_t {1} << 20));
    // A settings file is text, but nothing stops it holding any bytes.
    write("WindowRestorationFuzzer", typed);
    return 0;
}
