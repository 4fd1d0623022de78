#pragma once

#include <QWidget>

#include <cstdint>
#include <map>

class QCheckBox;

namespace tessarel {

class NotationCopyTypes;

// The copy-types panel ("CopyTypesPanel"): one box per form Copy All can
// put on the clipboard, by its clipboard tag. The boxes are the program's
// choice for every window; a box changed takes effect at the next Copy All.
class CopyTypesPanel : public QWidget {
    Q_OBJECT
public:
    explicit CopyTypesPanel(NotationCopyTypes& copyTypes, QWidget* parent = nullptr);

    // The box of a clipboard tag; null for a tag without a form.
    QCheckBox* copyTypeBox(int32_t tag) const;
    // The boxes as the program holds them.
    void showCopyTypes();

private:
    NotationCopyTypes& m_choice;
    std::map<int32_t, QCheckBox*> m_copyTypes;
};

}  // namespace tessarel
