// Fuzz target: any bytes as a user preset file of the instrument chains. The
// file is asked whose preset it is and what it is called, and loaded into an
// effect when one is installed; a damaged file is refused, never a crash.

#include "platform/lv2/Lv2Instance.h"
#include "platform/lv2/Lv2World.h"
#include "tests/fuzz/FuzzTarget.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    static Lv2World world;
    static std::unique_ptr<Lv2Instance> effect = world.instantiate("http://drobilla.net/plugins/mda/Overdrive", 44100.0);
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lv2-preset-fuzz-" + std::to_string(::getpid()) + ".preset.lv2");
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "preset.ttl";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    world.presetFilePlugin(file.string());
    world.presetFileLabel(file.string());
    if (effect != nullptr) {
        world.loadPresetFile(*effect, file.string());
        float out[4] = {};
        effect->run(nullptr, nullptr, out, out + 2, 2);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
