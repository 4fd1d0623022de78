#pragma once

namespace tessarel {

// Where the image-size view's choice goes: the size (points) new music
// objects take, then typing goes back to the main window. The application
// answers it.
class ImageSizeChoice {
public:
    virtual ~ImageSizeChoice() = default;

    virtual void chooseImageSize(float points) = 0;
};

}  // namespace tessarel
