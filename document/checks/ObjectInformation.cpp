/*
 * Turns one score object into the values an information panel shows, and steps through a selection
 * one object at a time. A step picks its object with nextImage, keeps it in m_lastImage as the
 * starting point of the following step, and passes it to loadImageData, which refills the kind
 * name and the two eight-cell forms. The kind name comes from a table indexed by routine code. The
 * forms hold variants, and the type stored in a cell decides how cellText writes it. getFirstImage
 * starts the walk anew, while findNextImage continues it and wraps round at the end.
 */
#include "document/checks/ObjectInformation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {

// The kind names by routine code, four to a line.
constexpr std::array<std::string_view, ObjectInformation::kindNameCount> kindNames {
    "Nothing", "Five Line Staff", "Time Signature", "Key Signature",  // 0
    "Beam", "Brace", "Brace", "Barline",  // 4
    "Thin Brace", "Piano Brace", "Treble Clef", "Bass Clef",  // 8
    "Alto Clef", "Tenor Clef", "Soprano Clef", "Tenor Clef",  // 12
    "Bass Octavo Clef", "Percussion Clef", "Barline", "Barline",  // 16
    "Barline", "Barline", "Barline", "Barline",  // 20
    "Double Barline", "Barline", "Repeat Start", "Repeat End",  // 24
    "No Barline", "Repeat Both", "Tuplet", "Nothing",  // 28
    "Nothing", "Nothing", "Nothing", "Nothing",  // 32
    "Nothing", "Nothing", "Nothing", "Nothing",  // 36
    "ffff", "fff", "ff", "f",  // 40
    "mf", "mp", "p", "pp",  // 44
    "ppp", "pppp", "fp", "sfz",  // 48
    "sf", "sffz", "fz", "sfp",  // 52
    "fpp", "fppp", "ffp", "ffpp",  // 56
    "ffppp", "fffp", "fffpp", "fffppp",  // 60
    "D Whole Note", "Whole Note", "Half Note", "Quarter Note",  // 64
    "Eighth Note", "Sixteenth Note", "32nd Note", "64th Note",  // 68
    "128th Note", "Chord", "Nothing", "Nothing",  // 72
    "Nothing", "Nothing", "Nothing", "Nothing",  // 76
    "D Whole Rest", "Whole Rest", "Half Rest", "Quarter Rest",  // 80
    "Eighth Rest", "Sixteenth Rest", "32nd Rest", "64th Rest",  // 84
    "128th Rest", "Four Beat Rest", "Nothing", "Nothing",  // 88
    "Nothing", "Nothing", "Nothing", "Nothing",  // 92
    "Nothing", "Nothing", "Nothing", "Header Text",  // 96
    "Lyrics", "Text", "Measure Text", "Max Text",  // 100
    "Nothing", "Time Signature", "Key Signature", "Nothing",  // 104
    "Nothing", "Nothing", "Treble Clef", "Bass Clef",  // 108
    "Alto Clef", "Tenor Clef", "Soprano Clef", "Tenor Clef",  // 112
    "Bass Octave Clef", "Percussion Clef", "Cut Time", "Common Time",  // 116
    "Accent", "Dot", "Tenuto", "Hat Accent",  // 120
    "Staccatissimo", "Tenuto-Dot", "Accent-Dot", "Accent-Tenuto",  // 124
    "Horn Closed", "Horn Open", "Nothing", "Nothing",  // 128
    "Nothing", "Nothing", "Nothing", "Nothing",  // 132
    "Nothing", "Nothing", "Nothing", "Nothing",  // 136
    "Line", "Oval", "Rectangle", "Arpeggio",  // 140
    "Nothing", "Crescendo", "Trill", "Measure Rest",  // 144
    "Octava", "Octava basso", "Slur", "Moveable Beam",  // 148
    "Moveable Tuplet", "Curve", "System Divider", "Piano Brace End",  // 152
    "Straight Brace End", "Measure Rest", "Nothing", "Nothing",  // 156
    "Smart Slur", "Extended Slur", "Nothing", "Nothing",  // 160
    "D Whole Gracenote ", "Whole Gracenote", "Half Gracenote", "Quarter Gracenote",  // 164
    "Eighth Gracenote", "Sixteenth Gracenote", "32nd Gracenote", "64th Gracenote",  // 168
    "128th Gracenote", "Gracenote Chord", "Nothing", "Nothing",  // 172
    "Nothing", "Nothing", "Nothing", "Nothing",  // 176
    "Nothing", "Nothing", "Nothing", "Nothing",  // 180
    "Nothing", "Nothing", "Nothing", "Nothing",  // 184
    "Nothing", "Nothing", "Nothing", "Nothing",  // 188
    "Nothing", "Nothing", "Nothing", "Nothing",  // 192
    "Nothing", "Nothing", "Nothing", "Nothing",  // 196
    "Signa", "Coda", "Comma", "Staccato",  // 200
    "Fermata Above", "Fermata Below", "Repeat Measure", "Nothing",  // 204
    "Nothing", "Nothing", "Turn", "Mordent",  // 208
    "Reverse Mordent", "Nothing", "Nothing", "Nothing",  // 212
    "Nothing", "Nothing", "Nothing", "Nothing",  // 216
    "Up Bow", "Down Bow", "Nothing", "Nothing",  // 220
    "Nothing", "Nothing", "Nothing", "Nothing",  // 224
    "Nothing", "Nothing", "Pedal", "Pedal Off",  // 228
    "Simple Trill", "Nothing", "Nothing", "Nothing",  // 232
    "Nothing", "Nothing", "Nothing", "Nothing",  // 236
    "Accent", "Dot", "Tenuto", "Hat Accent",  // 240
    "Hat Accent Down", "Staccatissimo", "Staccatissimo Down", "Tenuto-Dot",  // 244
    "Dot-Tenuto", "Accent-Dot", "Dot-Accent", "Accent-Tenuto",  // 248
    "Tenuto-Accent", "Horn Closed", "Horn Open", "Nothing",  // 252
    "Nothing", "Nothing", "Nothing", "Nothing",  // 256
    "One Line Staff", "Two Line Staff", "Three Line Staff", "Four Line Staff",  // 260
    "Six Line Staff", "Nothing", "Nothing", "Nothing",  // 264
    "Nothing", "Nothing", "Imported Graphic", "Nothing",  // 268
    "Nothing", "Nothing", "Nothing", "Nothing",  // 272
    "Nothing", "Nothing", "Nothing", "Nothing",  // 276
    "Lute Character", "Nothing", "Nothing", "Nothing",  // 280
    "Nothing", "Patch Change", "Nothing", "Nothing",  // 284
    "Nothing", "Nothing", "LV above", "LV Below",  // 288
    "Nothing", "Nothing", "Nothing", "Nothing",  // 292
    "Nothing", "Nothing", "Nothing", "Nothing",  // 296
    "Barline", "Dotted Barline", "Barline Brace", "Double Barline",  // 300
    "Thin Double Barline", "Repeat Start", "Repeat End", "Repeat Both",  // 304
    "No Barline", "Moveable Accidental", "Whole Grace Rest", "Half Grace Rest",  // 308
    "Quarter Grace Rest", "Eighth Grace Rest", "Sixteenth Grace Rest", "32nd Grace Rest",  // 312
    "64th Grace Rest", "128th Grace Rest", "Nothing", "Nothing",  // 316
    "Treble 15va Clef", "Bass 15vb Clef", "French Treble Clef", "C Baritone Clef",  // 320
    "C Alto Clef", "C Soprano Clef", "F Baritone Clef", "F Basso Clef",  // 324
    "Perc 2 Clef", "Bass 8va Clef", "Nothing", "Nothing",  // 328
    "Nothing", "Nothing", "Nothing", "Nothing",  // 332
    "Nothing", "Nothing", "Nothing", "Nothing",  // 336
    "No Brace", "Nothing", "Nothing", "Nothing",  // 340
    "Nothing", "Nothing", "Nothing", "Nothing",  // 344
    "Nothing", "Nothing", "Nothing", "Nothing",  // 348
    "Nothing", "Nothing", "Nothing", "Nothing",  // 352
    "Nothing", "Nothing", "Nothing", "Nothing",  // 356
    "Nothing", "Nothing", "Nothing", "Nothing",  // 360
    "Early Double Whole Note", "Early Whole Note", "Early Half Note", "Early Quarter Note",  // 364
    "Early Eighth Note", "Early Sixteenth Note", "Early 32nd Note", "Early 64th Note",  // 368
    "Early Long Note", "Early Chord", "Nothing", "Nothing",  // 372
    "Nothing", "Nothing", "Nothing", "Nothing",  // 376
    "Nothing", "Nothing", "Nothing", "Nothing",  // 380
    "Early Grace Double Whole Note", "Early Grace Whole Note", "Early Grace Half Note", "Early Grace Quarter Note",  // 384
    "Early Grace Eighth Note", "Early Grace 16th Note", "Early Grace 32nd Note", "Early Grace 64th Note",  // 388
    "Early Grace Long Note", "Early Grace Chord", "Treble 15vb Clef", "Bass 15va Clef",  // 392
    "Nothing", "Nothing", "Nothing", "Nothing",  // 396
    "Nothing", "Nothing", "Nothing", "Nothing",  // 400
    "Nothing", "Nothing", "Nothing", "Nothing",  // 404
    "Nothing", "Nothing", "Nothing", "Nothing",  // 408
    "Nothing", "Nothing", "Nothing", "Nothing",  // 412
    "Nothing", "Nothing", "Nothing", "Nothing",  // 416
    "Treble 15va Clef", "Bass 15vb Clef", "French Treble Clef", "C Baritone Clef",  // 420
    "C Alto Clef", "C Soprano Clef", "F Baritone Clef", "F Basso Clef",  // 424
    "Perc 2 Clef", "Bass 8va Clef", "Nothing", "Nothing",  // 428
    "Nothing", "Nothing", "Nothing", "Nothing",  // 432
    "Nothing", "Nothing", "Nothing", "Nothing",  // 436
    "Fermata Slash", "Fermata Normal", "Fermata With Text", "Small Fermata",  // 440
    "Small Fermata with Text", "Large Fermata", "Large Fermata with Text", "Extra Fermata",  // 444
    "Nothing", "Nothing", "Symbol-Turn", "Symbol-Mordent",  // 448
    "Symbol-Reverse Mordent", "Symbol-Comma", "Symbol-Downbow", "Symbol-Upbow",  // 452
    "Symbol-Trill", "Symbol-Coda", "Symbol-Signa", "Symbol-Extra",  // 456
    "Nothing", "Nothing", "Nothing", "Nothing",  // 460
    "Nothing", "Antescofo HOOK", "Nothing", "Nothing",  // 464
    "Nothing", "Nothing", "Imported Soundfile", "Breakpoint Function",  // 468
    "Nothing", "Nothing", "Nothing", "Nothing",  // 472
    "Nothing", "Nothing", "Nothing", "Nothing",  // 476
    "Sound Staff", "Nothing", "Nothing", "Nothing",  // 480
    "Nothing", "Nothing", "Nothing", "Nothing",  // 484
    "Nothing", "Nothing", "Nothing", "Nothing",  // 488
    "Nothing", "Nothing", "Treble 15vb Clef", "Bass 15va Clef",  // 492
    "Nothing", "Nothing", "Nothing", "Nothing",  // 496
    "Nothing", "LM Signa", "LM Repeat", "LM Text",  // 500
    "LM Comma", "LM Pedal Off", "LM Tremolo Single", "LM Tremolo Double",  // 504
    "LM Tremolo Triple", "LM Number", "LM Time Signature", "LM Accent",  // 508
    "LM Accent 2", "LM Marcato", "LM Marcato 2", "LM Tenuto",  // 512
    "LM Dot Tenuto", "LM Tenuto Dot", "LM Alto Clef", "LM Bass Clef",  // 516
    "LM Barline", "LM Double Barline", "LM Cut time", "LM Common Time",  // 520
    "LM Coda", "LM Double Flat", "LM Down Bow", "LM Double Sharp",  // 524
    "LM f", "LM ff", "LM fff", "LM ffff",  // 528
    "LM fp", "LM Flat", "LM Quarter Flat", "LM Fermata",  // 532
    "LM Fermata Up", "LM Grace Flat", "LM Grace 8th", "LM Grace 16th",  // 536
    "LM Grace 32nd", "LM Grace Double Flat", "LM Grace Double Sharp", "LM Grace Natural",  // 540
    "LM Grace Sharp", "LM Gracenote", "LM Guitar Chart", "LM lv",  // 544
    "LM Ledgers Up", "LM mp", "LM mf", "LM Mordent",  // 548
    "LM Natural", "LM Harmonic", "LM p", "LM pp",  // 552
    "LM ppp", "LM pppp", "LM Pedal", "LM Whole Rest",  // 556
    "LM Half Rest", "LM Quarter Rest", "LM Eighth Rest", "LM 16th Rest",  // 560
    "LM 32nd Rest", "LM Sharp", "LM Quarter Sharp", "LM Three Quarter Sharp",  // 564
    "LM sf", "LM sfz", "LM Up Bow", "LM Wholenote",  // 568
    "LM Repeat Forward", "LM Repeat Backward", "LM Piano Brace", "LM Piano Brace 2",  // 572
    "LM Piano Brace 3", "LM Treble Clef", "LM Tenor Clef", "LM Turn",  // 576
    "LM Dot", "LM Ledgers Down", "LM Lute Tab", "LM Lute Staff",  // 580
    "LM Grace 16th", "LM Brace", "LM Beam Up", "LM Beam Down",  // 584
    "LM Apreggio", "LM Diamond Note", "LM 16th Flag", "LM Eighth Note",  // 588
    "LM 16th Note", "LM 32nd Note", "LM Grace Notehead", "LM Grace Beam",  // 592
    "Grace Beam Down", "LM Half Note", "LM 64th Flag", "LM Quarter Note",  // 596
    "LM Slash", "LM Stem", "LM 64th Note", "LM Solid Diamond Head",  // 600
    "LM Single Beam", "LM Single Angled Beam", "LM Single Angled Beam ", "LM 8th Flag",  // 604
    "LM Staff", "LM 32nd Flag", "LM Trill", "LM X Erase",  // 608
    "LM XY Erase", "LM Y Erase", "LM Bracket Above", "LM Bracket Below",  // 612
    "LM Octave Above", "LM Octave Below", "LM Crescendo", "LM Line",  // 616
    "LM Dotted Line", "LM Line", "LM Line", "LM Dotted Line",  // 620
    "LM Measures Rest", "LM Rectangle", "LM Oval", "LM Line",  // 624
    "LM Slur", "LM Tie", "LM Grace 16th", "LM Simple Text",  // 628
    "LM Complex Beam", "LM Sub Beam", "LM Double Wholenote", "LM Sm Treble Clef",  // 632
    "LM Sm Alto Clef", "LM Sm Tenor Clef", "LM Sm Bass Clef", "LM X Note",  // 636
    "LM 64th Rest", "LM Gracenote w/Bracket", "LM Small Staff", "LM Pict",  // 640
    "LM Sm Double Flat", "LM Sm Flat", "LM Sm Natural", "LM Sm Sharp",  // 644
    "LM Sm Double Sharp", "LM Curve", "LM Whole Rest", "ML Half Rest",  // 648
    "LM Grace 32nd", "LM Staccatissimo 1", "LM Staccatissimo 2", "LM Grace Whole Note",  // 652
    "LM Grace Half Note", "LM Grace Eighth Note", "LM Grace 16th Note", "LM Grace 32nd Note",  // 656
};

// Cuts a coordinate to a whole number: 3.9 gives 3 and -3.9 gives -3, where rounding down would
// give -4. NaN and the infinities give 0.
int32_t truncated(float value)
{
    // Toward zero, as the panel shows points; out-of-range values would not convert.
    if (!std::isfinite(value))
        return 0;
    // The upper bound is the largest float below 2^31. The integer limit 2147483647 has no exact
    // float and would become 2147483648, which does not fit an int32_t, and such a conversion is
    // undefined. Floats just below 2^31 are 128 apart, hence 2147483520; the lower bound, -2^31,
    // is exact. A value of 3e9 therefore gives 2147483520.
    return static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0f, 2147483520.0f));
}

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run and needs no owner.
// Code 67, for example, is the fourth entry of the row marked 64 and gives "Quarter Note".
std::string_view ObjectInformation::imageType(int32_t code)
{
    // This test must come before the cast below, which would turn a negative code into a huge
    // index. kindNameCount is also the declared size of the table, so the limit and the array
    // change together.
    if (code < 0 || code >= kindNameCount)
        return "Nothing";
    return kindNames[static_cast<std::size_t>(code)];
}

// Works as a plain lookup whose empty result has a meaning of its own: loadImageData takes it as
// the sign not to write the accidental cell.
std::string_view ObjectInformation::accidentalText(int32_t accidental)
{
    switch (accidental) {
    case -2: return "DFlat";
    case -1: return "Flat";
    case 0: return "Natural";
    case 1: return "Sharp";
    case 2: return "DSharp";
    // This value does have a text, so it replaces what the cell showed, unlike the values that
    // reach the default.
    case 3: return "None";
    case 4: return "3/4 Flat";
    case 5: return "1/4 Flat";
    case 6: return "1/4 Sharp";
    case 7: return "3/4 Sharp";
    default: return {};
    }
}

// The alternatives are tried in turn, text first and then integer, so the std::get further down
// finds the float that remains. A new alternative in Cell would need its own branch before that
// point.
std::string ObjectInformation::cellText(const Cell& cell)
{
    if (const auto* text = std::get_if<std::string>(&cell))
        return *text;
    if (const auto* number = std::get_if<int32_t>(&cell))
        return std::to_string(*number);
    char buffer[48];
    // Four significant digits, not four decimals: 0.333333 gives "0.3333", 1234.56 gives "1235",
    // and 123456 switches to the exponent form "1.235e+05".
    std::snprintf(buffer, sizeof buffer, "%.4g", static_cast<double>(std::get<float>(cell)));
    std::string shown(buffer);
    // The %g conversion drops trailing zeros, so 1.0 arrives here as "1" and would look like an
    // integer cell without the added ".0". The letters in the search set keep the suffix off other
    // forms: "e" marks an exponent, and "n" occurs in both "nan" and "inf".
    if (shown.find_first_of(".en") == std::string::npos)
        shown += ".0";
    return shown;
}

// With a selection of A, B and C, passing B returns C, while passing C or null returns A. A
// selection of one object returns that object each time. The result shares ownership with the
// selection's entry.
std::shared_ptr<LMImage> ObjectInformation::nextImage(const ImageList& selection, const LMImage* after)
{
    if (selection.empty())
        return nullptr;
    if (after != nullptr) {
        // Objects are matched by address alone and `after` is never dereferenced. If the selection
        // held the same object twice, the first occurrence would count.
        const auto at = std::find_if(selection.begin(), selection.end(),
            [after](const std::shared_ptr<LMImage>& image) { return image.get() == after; });
        // The order of the two tests matters: at + 1 may only be formed once at is known not to be
        // the end.
        if (at != selection.end() && at + 1 != selection.end())
            return *(at + 1);
    }
    return selection.front();
}

void ObjectInformation::getFirstImage(const ImageList& selection)
{
    // Passing null makes the walk forget where it stood, so the front of the selection is taken.
    // Holding a shared pointer keeps the shown object alive between steps, even if the selection
    // lets go of it.
    m_lastImage = nextImage(selection, nullptr);
    loadImageData(m_lastImage.get());
}

void ObjectInformation::findNextImage(const ImageList& selection)
{
    // The raw pointer stays valid during the call because m_lastImage gives up the old object only
    // when the result is assigned. After a step with an empty selection the member is null, so the
    // next step with a filled one begins at its front.
    m_lastImage = nextImage(selection, m_lastImage.get());
    loadImageData(m_lastImage.get());
}

// Refills the panel from scratch for any object: the kind name and all eight image cells are
// replaced, and the note cells are either filled or zeroed. The one exception is the accidental
// cell, which can keep its old content. The walking steps pass null here for an empty selection,
// which is why null must return before anything is touched.
void ObjectInformation::loadImageData(const LMImage* image)
{
    if (image == nullptr)
        return;
    const int32_t code = image->routineCode();
    m_kindName = std::string(imageType(code));
    // An object may have no staff; the form below then counts it as staff index 0 and shows 1.
    const LMStaff* staff = image->staffAssoc();
    // The order of the cells is what readers of the form rely on. The beat is added to as a float
    // so that fractions survive: a beat position of 1.5 is shown as "2.5" and one of 2 as "3.0",
    // while measure, voice and staff stay integers without a decimal.
    m_imageForm = {
        Cell {image->measureNum() + 1},
        Cell {image->beatPos() + 1.0f},
        Cell {image->voiceNum() + 1},
        Cell {(staff != nullptr ? staff->gStaffNum() : 0) + 1},
        Cell {image->steps()},
        Cell {truncated(image->x1())},
        Cell {truncated(image->y1())},
        Cell {image->pointSize()},
    };
    // Both tests must pass: the routine code has to be a note code and the object has to be an
    // LMNote. If either fails, the pointer is null and the object is treated as having no note
    // values.
    const auto* note = isAnyNote(code) ? dynamic_cast<const LMNote*>(image) : nullptr;
    if (note == nullptr) {
        // Clears the values of a note shown earlier, so they cannot be taken for this object's.
        // The text cells become integers as well, and cellText writes all eight as "0".
        m_noteForm.fill(Cell {int32_t {0}});
        return;
    }
    // Each assignment also sets the type held by the cell, replacing the integer 0 or the value
    // left from an earlier object. cellText goes by that type, so the float duration 1 is written
    // as "1.0".
    m_noteForm[0] = note->keyNote();
    m_noteForm[1] = note->velocity();
    m_noteForm[2] = note->noteDuration();
    m_noteForm[3] = note->relDur();
    m_noteForm[4] = note->dotted();
    // Only -1 counts as down; every other direction, 0 included, is shown as "Up".
    m_noteForm[5] = std::string(note->direction() == -1 ? "Down" : "Up");
    // An accidental without a text leaves the cell as it was.
    if (const std::string_view text = accidentalText(note->accidental()); !text.empty())
        m_noteForm[6] = std::string(text);
    m_noteForm[7] = note->xOffset();
}

}  // namespace tessarel
