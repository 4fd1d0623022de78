#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QMetaObject>

#include "platform/Pasteboard.h"

class QClipboard;

namespace tessarel {

// The system clipboard through Qt. The declared types and their data are
// gathered and handed to the clipboard as one QMimeData on each setData, so
// readers in other programs see every form written so far. Types with no data
// are not offered (Qt has no promise of data to come). The change count counts
// our own declarations and every change Qt reports from outside.
class QtPasteboard : public Pasteboard {
public:
    // The application's clipboard, unless one is given.
    explicit QtPasteboard(QClipboard* clipboard = nullptr);
    ~QtPasteboard() override;
    QtPasteboard(const QtPasteboard&) = delete;
    QtPasteboard& operator=(const QtPasteboard&) = delete;

    void declareTypes(const std::vector<std::string>& types) override;
    bool setData(std::string_view type, std::vector<std::uint8_t> bytes) override;
    std::vector<std::string> types() const override;
    std::optional<std::vector<std::uint8_t>> dataForType(std::string_view type) const override;
    std::uint64_t changeCount() const override;

private:
    void publish();

    QClipboard* m_clipboard;
    std::vector<std::string> m_declared;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> m_pending;
    std::uint64_t m_changes = 0;
    std::uint64_t m_outside = 0;
    QMetaObject::Connection m_watch;
};

} // namespace tessarel
