#pragma once

#include "views/panels/ImageView.h"

namespace tessarel {

class ImageSizeChoice;

// The inspector's image-size view: a size chosen in it becomes the main
// score's point size and gives the main window back the keyboard. The
// application sets it with setImageSizeTo, which calls nothing back.
class ImageView2 : public ImageView {
    Q_OBJECT
public:
    ImageView2(Drawer& drawer, ImageSizeChoice& choice, QWidget* parent = nullptr);

    void drawImage(int value) override;
    // Another view's size shown here.
    void updateView(const ImageView& other);
    void setImageSizeTo(int size);

private:
    ImageSizeChoice& m_choice;
};

}  // namespace tessarel
