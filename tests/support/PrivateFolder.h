#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace tessarel::test {

// A folder of one test's own, made under the system's temporary folder with a
// name no other process can take (mkdtemp), and removed with all it holds when
// the test ends, whatever happens in it. Tests hand this folder, never the
// shared temporary folder itself, to code that reads back what a folder holds
// (a preset domain reads every bundle another program left there).
class PrivateFolder {
public:
    explicit PrivateFolder(const std::string& prefix = "tessarel-test")
    {
        std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a private folder for " + prefix);
        m_path = name;
    }
    ~PrivateFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string string() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

}  // namespace tessarel::test
