#pragma once

#include "views/panels/ImageSizeChoice.h"

namespace tessarel {

class Controller;

// The image-size view's choice into the controller's entry state.
class AppImageSizeChoice final : public ImageSizeChoice {
public:
    explicit AppImageSizeChoice(Controller& controller) : m_controller(controller) { }

    void chooseImageSize(float points) override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
