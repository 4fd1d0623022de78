// The order in which a system hands its objects to the Lumora writer.
#include "model/pages/System.h"

#include "interchange/LumoraWriter.h"
#include "model/core/Score.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/SystemKeySig.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

// Hands over the staves first, then the brace, clefs, barlines and key signatures, and last the
// contents of the measures; the writer receives the objects in this order.
void System::writeAllLMImages(LumoraWriter& writer) const
{
    for (const auto& staff : m_staffList) {
        writer.writeLMImage(*staff);
    }
    writer.writeLMImage(*m_brace);
    for (const auto& clef : m_clefList) {
        writer.writeLMImage(*clef);
    }
    for (const auto& spine : m_systemSpine) {
        // A spine may have no barline, and is then passed over.
        if (spine->barline()) {
            writer.writeLMImage(*spine->barline());
        }
    }
    // Without a score only the key signatures are skipped. First measure 8 with 4 in the system
    // covers measures 8 to 11.
    for (int32_t i = 0; i < m_mInSystem && m_score != nullptr; ++i) {
        const MeasureInfo* info = m_score->measureInfo(m_firstMeasure + i);
        if (info != nullptr && info->displayKeySig() && info->keySigObj()) {
            for (const auto& signature : info->keySigObj()->keySigList()) {
                writer.writeLMImage(*signature);
            }
        }
    }
    // Runs whether or not there is a score, over the same measure range as above.
    for (int32_t i = 0; i < m_mInSystem; ++i) {
        writer.writeLMImagesInMeasure(m_firstMeasure + i);
    }
}

}  // namespace tessarel
