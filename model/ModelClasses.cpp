/*
 * Enters the model's archivable classes in a registry through a single call. Each class supplies
 * its own registerClass, which in the kinds derived from LMImage passes a name, a number and the
 * parent's name; this code only decides which classes take part and in what order. The registry is
 * the only thing changed, so the call belongs before archives of these objects are read with it.
 */
#include "model/ModelClasses.h"

#include "model/CustomKeySig.h"
#include "model/CustomStaff.h"
#include "model/Beat.h"
#include "model/ClefData.h"
#include "model/ClefPoint.h"
#include "model/ClefType.h"
#include "model/KeySigType.h"
#include "model/LMBarline.h"
#include "model/LMBrace.h"
#include "model/LMChord.h"
#include "model/LMClef.h"
#include "model/LMGraceChord.h"
#include "model/LMGraceNote.h"
#include "model/LMImage.h"
#include "model/LMKeySig.h"
#include "model/LMLute.h"
#include "model/LMMoveableKeySig.h"
#include "model/LMMoveableTimeSig.h"
#include "model/LMNote.h"
#include "model/LMSystemBarline.h"
#include "model/LMSystemBrace.h"
#include "model/LMTimeSig.h"
#include "model/LMNote.h"
#include "model/LMTolvekNote.h"
#include "model/Measure.h"
#include "model/MeasureInfo.h"
#include "model/MeasureMaster.h"
#include "model/MeasureNumber.h"
#include "model/Page.h"
#include "model/PageNumber.h"
#include "model/RBMarker.h"
#include "model/StaffData.h"
#include "model/StaffSwitch.h"
#include "model/SystemKeySig.h"
#include "model/SystemTimeSig.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

// A class added to the model's archives needs its header above and a call here. The name it
// registers should equal its archiveClassName(), as it does for LMSystemBarline and
// LMMoveableTimeSig.
void registerModelClasses(ClassRegistry& registry)
{
    // The base comes first: kinds such as LMSystemBarline and LMMoveableTimeSig name "LMImage" as
    // their parent when they register.
    LMImage::registerClass(registry);
    LMNote::registerClass(registry);
    StaffSwitch::registerClass(registry);
    StaffData::registerClass(registry);
    CustomStaff::registerClass(registry);
    CustomKeySig::registerClass(registry);
    RBMarker::registerClass(registry);
    ClefData::registerClass(registry);
    Beat::registerClass(registry);
    ClefType::registerClass(registry);
    KeySigType::registerClass(registry);
    LMBarline::registerClass(registry);
    // This call registers LMBarline as well, because a system barline archives its spans as
    // objects, so that class reaches the registry twice.
    LMSystemBarline::registerClass(registry);
    LMBrace::registerClass(registry);
    LMSystemBrace::registerClass(registry);
    LMClef::registerClass(registry);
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
    // No header bears this class's name; its declaration arrives through one of the other
    // includes.
    LMGraceTolvekNote::registerClass(registry);
    Measure::registerClass(registry);
    MeasureInfo::registerClass(registry);
    MeasureNumber::registerClass(registry);
    MeasureMaster::registerClass(registry);
    Page::registerClass(registry);
    PageNumber::registerClass(registry);
}

}  // namespace tessarel
