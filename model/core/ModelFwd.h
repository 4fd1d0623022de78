/*
 * Names the model classes without defining them, so that a header can declare pointers, references
 * and shared pointers to them without including the model's headers. Code that calls a member,
 * derives from one of the classes or needs its size still has to include the full definition.
 */
#pragma once

// Forward declarations of the score model, for headers that only point to these
// classes.
namespace tessarel {

class LMImage;
class LMNote;
class LMChord;
class LMGraceNote;
class LMGraceChord;
class LMTolvekNote;
class LMGraceTolvekNote;
class LMLute;
class LMAncient;
class LMRest;
class LMBeam;
class LMSubBeam;
class LMTremoloBeam;
class LMTuplet;
class LMGraphics;
class LMSlur;
class LMSmartSlur;
class LMExtendedSlur;
class LMFreeGraphic;
class LMStaff;
class LMSystemBarline;
class LMSystemBrace;
class LMBarline;
class LMBrace;
class LMKeySig;
class LMTimeSig;
class LMArticulation;
class LMFermata;
class LMDynamics;
class LMControllerData;
class LMMoveableAcc;
class LMLyric;
class LMFiguredBass;
class Measure;
class MeasureInfo;
class MeasureMaster;
class MSpine;
class Beat;
class BeatPoint;
class ClefData;
class ClefPoint;
class ClefType;
class KeySigType;
class System;
class Page;
class StaffData;
class StaffSwitch;
class CustomStaff;
class CustomKeySig;
class RBMarker;

}  // namespace tessarel
