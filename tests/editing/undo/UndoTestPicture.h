#pragma once

// A stand-in for the imported picture: an object of the picture code that can
// be hidden as a whole, which is all the picture toggle asks of it.
#include "model/core/LMImage.h"
#include "platform/RoutineCodes.h"

namespace tessarel::test {

class UndoTestPicture : public LMImage {
public:
    UndoTestPicture() { setRoutineCode(RoutineCode::ImportGraphic); }
    bool isHidden() const override { return m_hidden; }
    void toggleIsHidden() override { m_hidden = !m_hidden; }

private:
    bool m_hidden = false;
};

}  // namespace tessarel::test
