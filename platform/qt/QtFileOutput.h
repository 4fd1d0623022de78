#pragma once

#include <filesystem>
#include <string>

namespace tessarel {

// Output files are written under a temporary name beside the final one and renamed when
// complete, so a failed or interrupted write never leaves a partial file under the name.
class QtFileOutput {
public:
    explicit QtFileOutput(std::filesystem::path file);
    // Removes the temporary file if it was not committed.
    ~QtFileOutput();
    QtFileOutput(const QtFileOutput&) = delete;
    QtFileOutput& operator=(const QtFileOutput&) = delete;

    const std::filesystem::path& file() const { return m_file; }
    const std::filesystem::path& temporaryFile() const { return m_temporary; }
    // Renames the temporary file to the final name; false with a message when the
    // temporary file is missing or the rename fails.
    bool commit(std::string* errorMessage);

private:
    std::filesystem::path m_file;
    std::filesystem::path m_temporary;
    bool m_committed = false;
};

} // namespace tessarel
