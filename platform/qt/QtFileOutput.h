#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/AtomicFile.h"

class QIODevice;

namespace tessarel {

// The file a Qt writer (QPdfWriter, QImageWriter) writes, through AtomicFile: the
// writer writes to device(), every write checked, and commit() puts the file in
// place only when all of it was written, so a failed or interrupted write never
// leaves a partial file under the name, and the old file stays whole.
class QtFileOutput {
public:
    explicit QtFileOutput(std::filesystem::path file);
    // Removes the temporary file if it was not committed.
    ~QtFileOutput();
    QtFileOutput(const QtFileOutput&) = delete;
    QtFileOutput& operator=(const QtFileOutput&) = delete;

    const std::filesystem::path& file() const { return m_file.target(); }
    // Open for writing when the temporary file could be made.
    QIODevice& device();
    bool isOpen() const { return m_file.isOpen(); }
    // Why the file cannot be written so far ("could not write F: No space left on
    // device"), empty while nothing failed.
    const std::string& error() const { return m_file.error(); }

    // Puts the file in place; false with the message (the system's reason) when
    // the temporary file could not be made, a write failed or a step of putting
    // it in place does.
    bool commit(std::string* errorMessage);

private:
    class Device;

    AtomicFile m_file;
    std::unique_ptr<Device> m_device;
};

} // namespace tessarel
