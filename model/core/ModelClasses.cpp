/*
 * Passes one registry through the static registerClass of each listed model class in turn, from
 * drawn signs and notes to measures, pages and texts. How a class describes itself stays with that
 * class; the registry reference is all that goes from one call to the next, and nothing is
 * returned. The long include list follows from this, since calling a static member needs the full
 * class definition and not just a forward declaration. A registry has to go through here before it
 * serves to read archives that hold these classes.
 */
#include "model/core/ModelClasses.h"

#include "model/beams/LMBeam.h"
#include "model/beams/LMSubBeam.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/core/LMImage.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/graphics/LMImportSound.h"
#include "model/lines/BreakPoint.h"
#include "model/lines/LMCurve.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMImportBPF.h"
#include "model/lines/LMMoveableBeam.h"
#include "model/lumora/LMLumoraAcc.h"
#include "model/lumora/LMLumoraBarline.h"
#include "model/lumora/LMLumoraBeam.h"
#include "model/lumora/LMLumoraClef.h"
#include "model/lumora/LMLumoraCurve.h"
#include "model/lumora/LMLumoraDynamics.h"
#include "model/lumora/LMLumoraGraphics.h"
#include "model/lumora/LMLumoraImage.h"
#include "model/lumora/LMLumoraMultiBeam.h"
#include "model/lumora/LMLumoraOrnament.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/lumora/LMLumoraStaff.h"
#include "model/lumora/LMLumoraSlur.h"
#include "model/lumora/LMLumoraSubBeam.h"
#include "model/lumora/LMLumoraText.h"
#include "model/lumora/LMLumoraTimeSig.h"
#include "model/notes/LMLumoraNote.h"
#include "model/lines/LMMoveableTuplet.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSlur5.h"
#include "model/lines/LMSmartSlur.h"
#include "model/lines/PointData.h"
#include "model/measures/Beat.h"
#include "model/measures/ClefData.h"
#include "model/measures/ClefPoint.h"
#include "model/measures/ClefType.h"
#include "model/measures/CustomKeySig.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/measures/MeasureNumber.h"
#include "model/measures/RBMarker.h"
#include "model/notes/AncientStruct.h"
#include "model/notes/CypherStruct.h"
#include "model/notes/CypherSymbol.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMAncient.h"
#include "model/notes/LMCypher.h"
#include "model/notes/LMGraceChord.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMGraceRest.h"
#include "model/notes/LMLute.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/LMTab.h"
#include "model/notes/LMTolvekNote.h"
#include "model/notes/OrnStruct.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMBankChange.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMBrace.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMControllerData.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMFiguredBass.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMKeySwitch.h"
#include "model/signs/LMLyric.h"
#include "model/signs/LMMoveableAcc.h"
#include "model/signs/LMMoveableArtic.h"
#include "model/signs/LMMoveableBarline.h"
#include "model/signs/LMMoveableClef.h"
#include "model/signs/LMMoveableKeySig.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "model/signs/LMNull.h"
#include "model/signs/LMOrnament.h"
#include "model/signs/LMPatchChange.h"
#include "model/signs/LMPedalChange.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/CustomStaff.h"
#include "model/staves/StaffData.h"
#include "model/staves/StaffSwitch.h"
#include "model/text/LMDimText.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMGFwdText.h"
#include "model/graphics/CustomNoteHead.h"
#include "model/text/LMHeaderText.h"
#include "model/text/LMKillFwdText.h"
#include "model/text/LMLFwdText.h"
#include "model/text/LMMaxText.h"
#include "model/text/LMPFwdText.h"
#include "model/text/LMTempoText.h"
#include "model/text/LMText.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

// The caller keeps the registry, which must exist for the whole call. No exception is caught here:
// if one call throws, the later ones do not run and the registry keeps what the earlier ones put
// in. A new archived class needs both its include and its call in this file, and the compiler does
// not notice when the call is left out.
void registerModelClasses(ClassRegistry& registry)
{
    // Each class must declare a registerClass of its own. Where a derived class has none, name
    // lookup quietly finds the one of its base, so the line still compiles but registers the base
    // a second time and the derived class not at all.
    LMImage::registerClass(registry);
    LMGraphics::registerClass(registry);
    LMExtendedPedal::registerClass(registry);
    PointData::registerClass(registry);
    LMFreeGraphic::registerClass(registry);
    LMMoveableBeam::registerClass(registry);
    // The Lumora classes run from here to LMLumoraTimeSig, except LMLumoraText, which is
    // registered among the texts further down. A change to the whole family has to look in both
    // places.
    LMLumoraImage::registerClass(registry);
    LMLumoraStaff::registerClass(registry);
    LMLumoraRest::registerClass(registry);
    LMLumoraBeam::registerClass(registry);
    LMLumoraSubBeam::registerClass(registry);
    LMLumoraMultiBeam::registerClass(registry);
    LMLumoraNote::registerClass(registry);
    LMLumoraGraphics::registerClass(registry);
    LMLumoraSlur::registerClass(registry);
    LMLumoraCurve::registerClass(registry);
    LMLumoraAcc::registerClass(registry);
    LMLumoraBarline::registerClass(registry);
    LMLumoraClef::registerClass(registry);
    LMLumoraDynamics::registerClass(registry);
    LMLumoraOrnament::registerClass(registry);
    LMLumoraTimeSig::registerClass(registry);
    LMMoveableTuplet::registerClass(registry);
    // The slur kinds have an entry each, because an archive makes an object by its own class: an
    // entry for LMSlur does nothing for a saved LMSmartSlur.
    LMSlur::registerClass(registry);
    LMSlur5::registerClass(registry);
    LMCurve::registerClass(registry);
    LMSmartSlur::registerClass(registry);
    LMExtendedSlur::registerClass(registry);
    LMNote::registerClass(registry);
    // Registering a beam does not bring in the notes it joins. Groups save their members as image
    // ids and find them again by relinking, so the note and rest classes need their own entries.
    LMBeam::registerClass(registry);
    LMTremoloBeam::registerClass(registry);
    LMRest::registerClass(registry);
    LMGraceRest::registerClass(registry);
    StaffSwitch::registerClass(registry);
    StaffData::registerClass(registry);
    // The registry is filled without looking at a score, so the custom staves and key signatures
    // are registered even though a score may leave them undefined.
    CustomStaff::registerClass(registry);
    CustomKeySig::registerClass(registry);
    CustomNoteHead::registerClass(registry);
    RBMarker::registerClass(registry);
    ClefData::registerClass(registry);
    Beat::registerClass(registry);
    ClefType::registerClass(registry);
    KeySigType::registerClass(registry);
    LMBarline::registerClass(registry);
    LMSystemBarline::registerClass(registry);
    LMBrace::registerClass(registry);
    LMSystemBrace::registerClass(registry);
    LMPatchChange::registerClass(registry);
    LMBankChange::registerClass(registry);
    LMControllerData::registerClass(registry);
    LMKeySwitch::registerClass(registry);
    LMPedalChange::registerClass(registry);
    LMMoveableBarline::registerClass(registry);
    LMClef::registerClass(registry);
    LMMoveableClef::registerClass(registry);
    LMKeySig::registerClass(registry);
    LMTimeSig::registerClass(registry);
    LMMoveableKeySig::registerClass(registry);
    LMMoveableTimeSig::registerClass(registry);
    SystemKeySig::registerClass(registry);
    SystemTimeSig::registerClass(registry);
    LMChord::registerClass(registry);
    LMGraceNote::registerClass(registry);
    LMGraceChord::registerClass(registry);
    LMTolvekNote::registerClass(registry);
    LMLute::registerClass(registry);
    // No include above bears the name of this class; its definition arrives through one of the
    // other headers, so removing an include that seems unneeded can break this line.
    LMGraceTolvekNote::registerClass(registry);
    Measure::registerClass(registry);
    MeasureInfo::registerClass(registry);
    MeasureNumber::registerClass(registry);
    MeasureMaster::registerClass(registry);
    Page::registerClass(registry);
    PageNumber::registerClass(registry);
    LMOrnament::registerClass(registry);
    // Despite its name this is a class like the others, not an end marker: the calls after it
    // matter just as much.
    LMNull::registerClass(registry);
    LMDynamics::registerClass(registry);
    LMMoveableAcc::registerClass(registry);
    LMMoveableArtic::registerClass(registry);
    LMLyric::registerClass(registry);
    LMFiguredBass::registerClass(registry);
    LMText::registerClass(registry);
    LMDimText::registerClass(registry);
    LMLumoraText::registerClass(registry);
    LMMaxText::registerClass(registry);
    LMHeaderText::registerClass(registry);
    LMTempoText::registerClass(registry);
    // Numbered notation, break-point functions and the follower's action texts.
    BreakPoint::registerClass(registry);
    LMImportBPF::registerClass(registry);
    // The types named Struct here and below are registered through the same static call as the
    // drawn objects, so they too must keep a registerClass when their fields change.
    OrnStruct::registerClass(registry);
    CypherSymbol::registerClass(registry);
    CypherStruct::registerClass(registry);
    LMTab::registerClass(registry);
    LMCypher::registerClass(registry);
    AncientStruct::registerClass(registry);
    LMAncient::registerClass(registry);
    LMFwdText::registerClass(registry);
    LMPFwdText::registerClass(registry);
    LMGFwdText::registerClass(registry);
    LMLFwdText::registerClass(registry);
    LMKillFwdText::registerClass(registry);
    // Pictures on the page.
    LMImportGraphic::registerClass(registry);
    // The registry has the whole list only once this last call has returned; a read started before
    // that could meet a class not yet registered.
    LMImportSound::registerClass(registry);
}

}  // namespace tessarel
