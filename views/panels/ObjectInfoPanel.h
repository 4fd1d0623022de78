#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "document/checks/ObjectInformation.h"

class QLineEdit;

namespace tessarel {

// The object-information panel ("ImageInfo"): the kind name of one selected
// object (imageTypeOutlet), its stored values (imageForm, eight rows) and a
// note's values (noteForm, eight rows), with a button that steps to the next
// selected object. The selection comes from the function given (the main
// score's edit list; empty when no score is open).
class ObjectInfoPanel : public QWidget {
    Q_OBJECT
public:
    using SelectionSource = std::function<ObjectInformation::ImageList()>;

    explicit ObjectInfoPanel(SelectionSource selection, QWidget* parent = nullptr);

    // The walking steps: the selection's first object, and the next one.
    void getFirstImage();
    void findNextImage();
    // Fills the panel from an object; null leaves it unchanged.
    void loadImageData(const LMImage* image);

    const ObjectInformation& information() const { return m_information; }
    QLineEdit* imageTypeOutlet() const { return m_imageTypeOutlet; }
    QLineEdit* imageForm(int row) const;
    QLineEdit* noteForm(int row) const;

private:
    void showInformation();

    SelectionSource m_selection;
    ObjectInformation m_information;
    QLineEdit* m_imageTypeOutlet = nullptr;
    std::array<QLineEdit*, 8> m_imageForm {};
    std::array<QLineEdit*, 8> m_noteForm {};
};

}  // namespace tessarel
