#include "platform/qt/QtFileOutput.h"

#include <QCoreApplication>

#include <system_error>

namespace tessarel {

QtFileOutput::QtFileOutput(std::filesystem::path file)
    : m_file(std::move(file))
{
    // The process id keeps two programs writing the same file from sharing a temporary.
    m_temporary = m_file;
    m_temporary += ".";
    m_temporary += std::to_string(QCoreApplication::applicationPid());
    m_temporary += ".part";
}

QtFileOutput::~QtFileOutput()
{
    if (!m_committed) {
        std::error_code ignored;
        std::filesystem::remove(m_temporary, ignored);
    }
}

bool QtFileOutput::commit(std::string* errorMessage)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_temporary, error)) {
        if (errorMessage)
            *errorMessage = std::string("could not write ").append(m_file.string());
        return false;
    }
    std::filesystem::rename(m_temporary, m_file, error);
    if (error) {
        if (errorMessage)
            *errorMessage
                = std::string("could not write ").append(m_file.string()).append(": ").append(error.message());
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace tessarel
