#pragma once

#include "views/panels/NotationCopyTypes.h"

namespace tessarel {

class Controller;

// Copy All's forms as the controller's notation actions hold them.
class AppNotationCopyTypes final : public NotationCopyTypes {
public:
    explicit AppNotationCopyTypes(Controller& controller) : m_controller(controller) { }

    bool copyTypeAt(int32_t tag) const override;
    void setCopyType(int32_t tag, bool on) override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
