#include "platform/qt/QtFileOutput.h"

#include <QIODevice>

namespace tessarel {

// Hands what the writer writes to the atomic file as it comes, so that the first
// failed write is known with its reason however the writer treats it.
class QtFileOutput::Device : public QIODevice {
public:
    explicit Device(AtomicFile& file) : m_file(file) {}
    // TIFF goes back to fill in offsets.
    bool seek(qint64 position) override
    {
        if (position < 0 || !m_file.seek(static_cast<std::uint64_t>(position))) {
            setErrorString(QString::fromStdString(m_file.error()));
            return false;
        }
        return QIODevice::seek(position);
    }
    qint64 size() const override { return static_cast<qint64>(m_file.size()); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_file.write(data, static_cast<std::size_t>(size)))
            return size;
        setErrorString(QString::fromStdString(m_file.error()));
        return -1;
    }

private:
    AtomicFile& m_file;
};

QtFileOutput::QtFileOutput(std::filesystem::path file)
    : m_file(std::move(file))
    , m_device(std::make_unique<Device>(m_file))
{
    if (m_file.open())
        m_device->open(QIODevice::WriteOnly);
}

QtFileOutput::~QtFileOutput() = default;

QIODevice& QtFileOutput::device()
{
    return *m_device;
}

bool QtFileOutput::commit(std::string* errorMessage)
{
    m_device->close();
    if (m_file.commit())
        return true;
    if (errorMessage)
        *errorMessage = m_file.error();
    return false;
}

} // namespace tessarel
