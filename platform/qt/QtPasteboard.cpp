/*
 * Offers typed blocks of bytes on the Qt clipboard and reads back what is there. A writer first
 * declares its types, which clears the clipboard, and then supplies the bytes one type at a time;
 * bytes for an undeclared type are refused. Each supply republishes everything gathered so far,
 * while reads go to the clipboard itself and not to the stored bytes.
 */
#include "platform/qt/QtPasteboard.h"

#include <QtCore/QByteArray>
#include <QtCore/QMimeData>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>

namespace tessarel {

QtPasteboard::QtPasteboard(QClipboard* clipboard)
    : m_clipboard(clipboard != nullptr ? clipboard : QGuiApplication::clipboard())
{
    if (m_clipboard != nullptr)
        m_watch = QObject::connect(m_clipboard, &QClipboard::dataChanged, [this] { ++m_outside; });
}

QtPasteboard::~QtPasteboard()
{
    // The lambda captures this and was connected without a receiver object, so Qt would not cut
    // the connection when the pasteboard goes.
    QObject::disconnect(m_watch);
}

void QtPasteboard::declareTypes(const std::vector<std::string>& types)
{
    m_declared.clear();
    m_pending.clear();
    // A repeated type keeps its first place, which later sets the order of the formats.
    for (const std::string& type : types)
        if (std::find(m_declared.begin(), m_declared.end(), type) == m_declared.end())
            m_declared.push_back(type);
    ++m_changes;
    if (m_clipboard != nullptr)
        m_clipboard->clear();
}

bool QtPasteboard::setData(std::string_view type, std::vector<std::uint8_t> bytes)
{
    if (std::find(m_declared.begin(), m_declared.end(), type) == m_declared.end())
        return false;
    const auto same = [type](const auto& entry) { return entry.first == type; };
    if (auto found = std::find_if(m_pending.begin(), m_pending.end(), same); found != m_pending.end())
        found->second = std::move(bytes);
    else
        m_pending.emplace_back(std::string(type), std::move(bytes));
    // A fresh set is built each time: after bytes for a second type, the clipboard gets both.
    publish();
    return true;
}

void QtPasteboard::publish()
{
    if (m_clipboard == nullptr)
        return;
    // Offered in the order declared, so that readers walking the formats meet
    // our own type first when it was declared first.
    auto* mime = new QMimeData;
    for (const std::string& type : m_declared) {
        const auto same = [&type](const auto& entry) { return entry.first == type; };
        const auto found = std::find_if(m_pending.begin(), m_pending.end(), same);
        // Declared types that have no bytes yet are not offered.
        if (found == m_pending.end())
            continue;
        const QByteArray bytes(
            reinterpret_cast<const char*>(found->second.data()), static_cast<qsizetype>(found->second.size()));
        mime->setData(QString::fromStdString(type), bytes);
    }
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    m_clipboard->setMimeData(mime);
}

std::vector<std::string> QtPasteboard::types() const
{
    std::vector<std::string> result;
    if (m_clipboard == nullptr)
        return result;
    if (const QMimeData* mime = m_clipboard->mimeData()) {
        for (const QString& format : mime->formats())
            result.push_back(format.toStdString());
    }
    return result;
}

std::optional<std::vector<std::uint8_t>> QtPasteboard::dataForType(std::string_view type) const
{
    if (m_clipboard == nullptr)
        return std::nullopt;
    const QMimeData* mime = m_clipboard->mimeData();
    const QString format = QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
    if (mime == nullptr || !mime->hasFormat(format))
        return std::nullopt;
    const QByteArray bytes = mime->data(format);
    // A format present without bytes gives an empty vector, which differs from nullopt for a
    // missing format.
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::uint64_t QtPasteboard::changeCount() const
{
    return m_changes + m_outside;
}

} // namespace tessarel
