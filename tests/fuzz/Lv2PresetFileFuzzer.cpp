// Fuzz target: any bytes as a user preset file of the instrument chains. The
// file is asked whose preset it is and what it is called, and loaded into an
// effect when one is installed; a damaged file is refused, never a crash.
//
// The file lives in a bundle inside a folder of this process's own (mkdtemp),
// removed when each input is done and when the process ends. A run that
// crashed leaves its folder behind, and a preset folder read later would load
// what it holds, so every start first removes the folders of runs no longer alive.

#include "platform/lv2/Lv2Instance.h"
#include "platform/lv2/Lv2World.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* folderPrefix = "lv2-preset-fuzz-";

// The process a folder of this target was made by ("lv2-preset-fuzz-<pid>…"); 0 when none.
pid_t folderOwner(const std::string& name)
{
    if (!name.starts_with(folderPrefix))
        return 0;
    const std::string rest = name.substr(std::char_traits<char>::length(folderPrefix));
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    return end != rest.c_str() && pid > 0 ? static_cast<pid_t>(pid) : 0;
}

void removeStaleFolders()
{
    std::error_code error;
    for (fs::directory_iterator it(fs::temp_directory_path(error), error), end; !error && it != end; it.increment(error)) {
        const pid_t owner = folderOwner(it->path().filename().string());
        if (owner != 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

// This process's folder, made once and removed at exit.
class FuzzFolder {
public:
    FuzzFolder()
    {
        removeStaleFolders();
        std::string name = (fs::temp_directory_path() / (folderPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (::mkdtemp(name.data()) == nullptr)
            std::abort();
        m_path = name;
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// One input's bundle, removed however the input ends.
struct InputBundle {
    explicit InputBundle(const fs::path& folder) : path(folder / "preset.lv2") { fs::create_directories(path); }
    ~InputBundle()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    InputBundle(const InputBundle&) = delete;
    InputBundle& operator=(const InputBundle&) = delete;
    fs::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    static FuzzFolder folder;
    static Lv2World world;
    static std::unique_ptr<Lv2Instance> effect = world.instantiate("http://drobilla.net/plugins/mda/Overdrive", 44100.0);
    const InputBundle bundle(folder.path());
    const fs::path file = bundle.path / "preset.ttl";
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
    return 0;
}
