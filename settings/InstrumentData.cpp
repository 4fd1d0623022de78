/*
 * Holds the catalogue of instruments a new score can be built from and turns a category and row of
 * it into an instrument's description. getAttributesFrom lays down the category's common values
 * first, then applyEntry puts the chosen entry's values over them, so that order matters. The clef
 * readers later derive the clef to show from the stored clef and the transposition, changing
 * neither. The tables are constant and shared by the descriptions, which keep their own copies of
 * the label and abbreviation. A single field table drives both writing to and reading from an
 * archive.
 */
#include "settings/InstrumentData.h"

#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"

#include <algorithm>

namespace tessarel {

namespace {

using namespace InstrumentCode;

// The catalogue, category by category in the assistant's list order. Labels and
// abbreviations are kept letter for letter as scores made before carry them.
constexpr CatalogueEntry catalogue[] = {
    // 0 "manuscript"
    {0, "1 Staff-Treble", "", "", 1, 2, 1, {10, 0, 0}, 0, 0, 1},
    {0, "1 Staff-Bass", "", "", 1, 2, 1, {11, 0, 0}, 0, 0, 1},
    {0, "1 Staff-Alto", "", "", 1, 2, 1, {12, 0, 0}, 0, 0, 1},
    {0, "1 Staff-Tenor", "", "", 1, 2, 1, {13, 0, 0}, 0, 0, 1},
    {0, "Piano", "", "", 1, 2, 2, {10, 11, 0}, 0, 0, 1},
    {0, "2 Staves-Treble", "", "", 1, 2, 2, {10, 10, 0}, 0, 0, 1},
    {0, "2 Staves-Bass", "", "", 1, 2, 2, {11, 11, 0}, 0, 0, 1},
    {0, "Treble & Piano", "", "", 1, 2, 3, {10, 10, 11}, 0, 0, 1},
    {0, "Bass & Piano", "", "", 1, 2, 3, {11, 10, 11}, 0, 0, 1},
    {0, "Cypher", "", "", 1, 2, 1, {0, 0, 0}, 0, 0, 283},
    {0, "Perc (4 lines)", "", "", 1, 2, 1, {17, 0, 0}, 0, 0, 263},
    {0, "Perc (3 lines)", "", "", 1, 2, 1, {17, 0, 0}, 0, 0, 262},
    {0, "Perc (2 lines)", "", "", 1, 2, 1, {17, 0, 0}, 0, 0, 261},
    {0, "Perc (1 line)", "", "", 1, 2, 1, {17, 0, 0}, 0, 0, 260},
    {0, "No Staff Lines", "", "", 1, 2, 1, {0, 0, 0}, 0, 0, 259},
    {0, "Guitar Tab", "", "", 1, 2, 1, {0, 0, 0}, 0, 0, 264},
    // 1 "woodwinds"
    {1, "Piccolo", "Piccolo", "Picc.", 73, 2, 1, {10, 0, 0}, 12, 0, 1},
    {1, "Flute", "Flute", "Fl.", 74, 2, 1, {10, 0, 0}, 0, 0, 1},
    {1, "Alto Flute", "Alto Flute", "AFl.", 78, 2, 1, {10, 0, 0}, -5, 1, 1},
    {1, "Bass Flute", "Bass Flute", "BFl.", 78, 2, 1, {10, 0, 0}, -12, 0, 1},
    {1, "Oboe", "Oboe", "Ob.", 69, 2, 1, {10, 0, 0}, 0, 0, 1},
    {1, "English horn", "English Horn", "EHn.", 70, 2, 1, {10, 0, 0}, -7, -1, 1},
    {1, "Cor anglais", "Cor Anglais", "Cor.", 70, 2, 1, {10, 0, 0}, -7, -1, 1},
    {1, "Eb Clarinet", "Clarinet (Eb)", "EbCl.", 72, 2, 1, {10, 0, 0}, 3, -3, 1},
    {1, "Clarinet Bb", "Clarinet (Bb)", "Cl.", 72, 2, 1, {10, 0, 0}, -2, -2, 1},
    {1, "Clarinet A", "Clarinet (A)", "Cl.", 72, 2, 1, {10, 0, 0}, -3, 3, 1},
    {1, "Alto Clarinet", "Alto Clarinet", "ACl.", 72, 2, 1, {10, 0, 0}, -9, -3, 1},
    {1, "Bass clarinet", "Bass Clarinet", "BCl.", 77, 2, 1, {10, 0, 0}, -14, -2, 1},
    {1, "Contrabass Clarinet", "Contrabass Clarinet", "CBCl.", 77, 2, 1, {10, 0, 0}, -26, -2, 1},
    {1, "Bassoon", "Bassoon", "Bsn.", 71, 2, 1, {11, 0, 0}, 0, 0, 1},
    {1, "Contrabassoon", "Contrabassoon", "Cbsn.", 76, 2, 1, {11, 0, 0}, -12, 0, 1},
    {1, "Soprano saxophone", "Soprano Sax", "S.Sax.", 65, 2, 1, {10, 0, 0}, -2, -2, 1},
    {1, "Alto saxophone", "Alto Sax", "A.Sax.", 66, 2, 1, {10, 0, 0}, -9, -3, 1},
    {1, "Tenor saxophone", "Tenor Sax", "T.Sax.", 67, 2, 1, {10, 0, 0}, -14, -2, 1},
    {1, "Baritone saxophone", "Baritone Sax", "B.Sax.", 68, 2, 1, {10, 0, 0}, -21, -3, 1},
    {1, "Recorder", "Recorder", "Rec.", 75, 2, 1, {10, 0, 0}, 0, 0, 1},
    // 2 "brass"
    {2, "F Horn", "Horn (F)", "Hn", 61, 2, 1, {10, 0, 0}, -7, -1, 1},
    {2, "F Horns (4)", "Horn (F)", "Hn", 61, 2, 2, {10, 10, 0}, -7, -1, 1},
    {2, "Piccolo Trumpet (Bb)", "Piccolo Tpt (Bb)", "P.Tpt.", 57, 2, 1, {10, 0, 0}, 10, -2, 1},
    {2, "Soprano Trumpet (D)", "Trumpet (D)", "D Tpt.", 57, 2, 1, {10, 0, 0}, 2, 2, 1},
    {2, "Trumpet Bb", "Trumpet (Bb)", "Tpt.", 57, 2, 1, {10, 0, 0}, -2, -2, 1},
    {2, "Trumpet C", "Trumpet (C)", "Tpt.", 57, 2, 1, {10, 0, 0}, 0, 0, 1},
    {2, "Flugelhorn", "Flugelhorn", "Flhn.", 57, 2, 1, {10, 0, 0}, -2, -2, 1},
    {2, "Cornet", "Cornet", "Crt.", 57, 2, 1, {10, 0, 0}, -2, -2, 1},
    {2, "Trombone", "Trombone", "Tbn.", 58, 2, 1, {11, 0, 0}, 0, 0, 1},
    {2, "Bass Trombone", "B.Trombone", "BTbn.", 58, 2, 1, {11, 0, 0}, 0, 0, 1},
    {2, "Euphonium", "Euphonium", "Euph.", 59, 2, 1, {11, 0, 0}, 0, 0, 1},
    {2, "Tuba", "Tuba", "Tba.", 59, 2, 1, {11, 0, 0}, 0, 0, 1},
    // 3 "keyboard"
    {3, "Piano", "Piano", "Pno.", 1, 2, 2, {10, 11, 0}, 0, 0, 1},
    {3, "Electric Piano", "Electric Piano", "EPno.", 5, 2, 2, {10, 11, 0}, 0, 0, 1},
    {3, "Harp", "Harp", "Hrp.", 47, 2, 2, {10, 11, 0}, 0, 0, 1},
    {3, "Accordion", "Accordion", "Acc.", 22, 2, 2, {10, 11, 0}, 0, 0, 1},
    {3, "Synthesizer", "Synthesizer", "Synth.", 91, 3, 2, {10, 11, 0}, 0, 0, 1},
    {3, "Organ", "Organ", "Org.", 20, 2, 2, {10, 11, 0}, 0, 0, 1},
    {3, "Organ (3 staves)", "Organ", "Org.", 20, 2, 3, {10, 11, 11}, 0, 0, 1},
    // 4 "percussion"
    {4, "Glockenspiel", "GlockenSpiel", "Glk.", 10, 2, 1, {10, 0, 0}, 24, 0, 1},
    {4, "Crotales", "Crotales", "Crot.", 11, 2, 1, {10, 0, 0}, 24, 0, 1},
    {4, "Xylophone", "Xylophone", "Xyl.", 14, 2, 1, {10, 0, 0}, 12, 0, 1},
    {4, "Marimba", "Marimba", "Mar.", 13, 2, 2, {10, 11, 0}, 0, 0, 1},
    {4, "Vibraphone", "Vibraphone", "Vib.", 12, 2, 1, {10, 0, 0}, 0, 0, 1},
    {4, "Celesta", "Celesta", "Cel.", 9, 2, 2, {10, 11, 0}, 12, 0, 1},
    {4, "Timpani", "Timpani", "Timp.", 48, 2, 1, {11, 0, 0}, 0, 0, 1},
    {4, "Tubular Bells", "Tubular Bells", "TB.", 15, 2, 1, {10, 0, 0}, 0, 0, 1},
    {4, "Drumset", "Drum Set", "Dr.", 1, 4, 1, {17, 0, 0}, 0, 0, 1},
    {4, "Bass Drum", "Bass Drum", "BD.", 4, 4, 1, {17, 0, 0}, 0, 0, 260},
    {4, "Cymbal", "Cymbal", "Cym.", 5, 4, 1, {17, 0, 0}, 0, 0, 260},
    {4, "Percussion 1", "Percussion 1", "Per.1", 2, 4, 1, {17, 0, 0}, 0, 0, 1},
    {4, "Percussion 2", "Percussion 2", "Per.2", 2, 4, 1, {17, 0, 0}, 0, 0, 1},
    {4, "Percussion 3", "Percussion 3", "Per.3", 2, 4, 1, {17, 0, 0}, 0, 0, 1},
    {4, "Percussion 4", "Percussion 4", "Per.4", 2, 4, 1, {17, 0, 0}, 0, 0, 1},
    {4, "Percussion (1 line)", "Percussion", "Per.", 2, 4, 1, {17, 0, 0}, 0, 0, 260},
    {4, "Percussion (2 lines)", "Percussion", "Per.", 2, 4, 1, {17, 0, 0}, 0, 0, 261},
    {4, "Percussion (3 lines)", "Percussion", "Per.", 2, 4, 1, {17, 0, 0}, 0, 0, 262},
    {4, "Percussion (4 lines)", "Percussion", "Per.", 2, 4, 1, {17, 0, 0}, 0, 0, 263},
    {4, "Snare Drum", "Snare Drum", "SD.", 3, 4, 1, {17, 0, 0}, 0, 0, 260},
    {4, "Tam-Tam", "Tam-tam", "TT.", 6, 4, 1, {17, 0, 0}, 0, 0, 260},
    {4, "Tambourine", "Tambourine", "Tamb.", 7, 4, 1, {17, 0, 0}, 0, 0, 260},
    {4, "Brass Chimes", "Brass Chimes", "Ch.", 8, 4, 1, {17, 0, 0}, 0, 0, 260},
    {4, "Vibraslap", "Vibraslap", "VS.", 9, 4, 1, {17, 0, 0}, 0, 0, 260},
    {4, "Bell Tree", "Bell Tree", "BT", 10, 4, 1, {17, 0, 0}, 0, 0, 260},
    {4, "Shaker", "Shaker", "Sh.", 11, 4, 1, {17, 0, 0}, 0, 0, 260},
    {4, "Finger Cymbals", "Finger Cymbal", "FC.", 12, 4, 1, {17, 0, 0}, 0, 0, 260},
    // 5 "strings"
    {5, "Violin", "Violin", "Vn.", 41, 2, 1, {10, 0, 0}, 0, 0, 1},
    {5, "Violin 1", "Violin 1", "Vn.1", 41, 2, 1, {10, 0, 0}, 0, 0, 1},
    {5, "Violin 2", "Violin 2", "Vn.2.", 41, 2, 1, {10, 0, 0}, 0, 0, 1},
    {5, "Viola", "Viola", "Vla.", 42, 2, 1, {12, 0, 0}, 0, 0, 1},
    {5, "Cello", "Cello", "Vc.", 43, 2, 1, {11, 0, 0}, 0, 0, 1},
    {5, "Double bass", "Double Bass", "DB.", 44, 2, 1, {11, 0, 0}, -12, 0, 1},
    {5, "Acoustic Guitar", "Acoustic Guitar", "Gtr.", 25, 2, 1, {10, 0, 0}, 0, 0, 1},
    {5, "Electric Guitar", "Electric Guitar", "Gtr.", 27, 2, 1, {10, 0, 0}, 0, 0, 1},
    {5, "Mandolin", "Mandolin", "Mand.", 26, 3, 1, {10, 0, 0}, 0, 0, 1},
    {5, "Banjo", "Banjo", "Bjo.", 106, 3, 1, {10, 0, 0}, 0, 0, 1},
    {5, "Ukulele", "Ukulele", "Uk.", 25, 3, 1, {10, 0, 0}, 0, 0, 1},
    {5, "Electric bass", "Electric Bass", "E.Bass", 34, 2, 1, {11, 0, 0}, 0, 0, 1},
    // 6 "voices"
    {6, "Voice", "Voice", "Vce.", 53, 2, 1, {10, 0, 0}, 0, 0, 1},
    {6, "Soprano", "Soprano", "Sop.", 53, 2, 1, {10, 0, 0}, 0, 0, 1},
    {6, "Alto", "Alto", "Al.", 53, 2, 1, {10, 0, 0}, 0, 0, 1},
    {6, "Tenor (Treble Clef)", "Tenor", "Ten.", 53, 2, 1, {10, 0, 0}, -12, 0, 1},
    {6, "Tenor (Bass Clef)", "Tenor", "Ten.", 53, 2, 1, {11, 0, 0}, 0, 0, 1},
    {6, "Bass", "Bass", "Bs.", 53, 2, 1, {11, 0, 0}, 0, 0, 1},
    {6, "Female Voices", "Female Voices", "Fem.", 53, 2, 1, {10, 0, 0}, 0, 0, 1},
    {6, "Male Voices", "Male Voices", "Male", 53, 2, 1, {11, 0, 0}, 0, 0, 1},
    // 7 "chinese"
    {7, "Erhu", "Erhu", "Er.", 51, 3, 1, {0, 0, 0}, 0, 0, 283},
    {7, "Pipa", "Pipa", "Pi.", 100, 3, 1, {0, 0, 0}, 0, 0, 283},
    {7, "Ruan", "Ruan", "Rn.", 26, 3, 1, {0, 0, 0}, 0, 0, 283},
    {7, "Yueqin", "Yueqin", "Yu.", 26, 3, 1, {0, 0, 0}, 0, 0, 283},
    {7, "Guqin", "Guqin", "Gu.", 105, 3, 1, {0, 0, 0}, 0, 0, 283},
    {7, "Zheng", "Zheng", "Zh.", 105, 2, 1, {0, 0, 0}, 0, 0, 283},
    {7, "Yangqin", "Yanqin", "Yan.", 105, 2, 1, {0, 0, 0}, 0, 0, 283},
    {7, "Jianpu", "", "", 1, 2, 1, {0, 0, 0}, 0, 0, 283},
    {7, "Script", "", "", 1, 2, 1, {0, 0, 0}, 0, 0, 284},
    // 8 "other"
    {8, "Pad", "Pad", "Pd.", 90, 3, 1, {10, 0, 0}, 0, 0, 1},
    {8, "SoundFX", "SoundFX", "FX.", 126, 3, 1, {10, 0, 0}, 0, 0, 1},
    {8, "MaxMSP", "MaxMSP", "Max.", 1, 2, 1, {0, 0, 0}, 0, 0, 266},
    {8, "Electronics", "Electronics", "Elec.", 1, 2, 1, {0, 0, 0}, 0, 0, 266},
    {8, "Audio", "Audio", "Aud.", 1, 2, 1, {0, 0, 0}, 0, 0, 480},
};

// Indexed by category number, so the order must match the category numbers in the catalogue. The
// bound checked before indexing is instrumentCategoryCount, not the length of this array: a new
// category needs that count, this list and defaultRows extended together.
constexpr std::string_view categoryNames[] = {
    "manuscript", "woodwinds", "brass", "keyboard", "percussion", "strings", "voices", "chinese", "other"};

// Also indexed by category. Each value is a row counted from 0 within its own category, not a
// position in the whole catalogue: 4 for category 0 is "Piano", 1 for category 1 is "Flute", and 2
// for category 8 is "MaxMSP". Inserting or moving catalogue entries ahead of such a row changes
// which instrument is selected, so these numbers must move with them.
constexpr std::int32_t defaultRows[] = {4, 1, 4, 0, 4, 1, 0, 0, 2};

// Patch names of the two sound devices whose patches are named, counted from 1.
constexpr std::string_view device2Patches[] = {
    "Grand Piano", "Grand Piano 2", "Grand Piano 3", "Honkytonk Piano", "Electric Piano", "Electric Piano 2",
    "Harpsichord", "Clavinet", "Celeste", "Glockenspiel", "Music Box", "Vibraphone", "Marimba", "Xylophone",
    "Tubular Bells", "Dulcimer", "Hammond Organ", "Percussive Organ", "Rock Organ", "Church Organ", "Reed Organ",
    "Accordion", "Harmonica", "Accordion 2", "Nylon Guitar", "Guitar", "Jazz Guitar", "Clean Guitar",
    "Guitar with mute", "Overdrive Guitar", "Distortion Guitar", "Guitar Harmonics", "Acoustic Bass",
    "Elec. Bass (fingers)", "Elec. Bass (pick)", "Fretless Bass", "Slap Bass", "Not Defined", "Not Defined",
    "Not Defined", "Violin", "Viola", "Cello", "Doublebass", "Strings Tremolo", "Strings Pizz.", "Harp", "Timpani",
    "Strings", "Slow Strings", "Not Defined", "Not Defined", "Choir", "Not Defined", "Not Defined",
    "Trombone (muted)", "Trumpet", "Trombone", "Tuba", "Trumpet (muted)", "French Horn", "Brass Section",
    "Not Defined", "Not Defined", "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn",
    "Bassoon", "Clarinet", "Piccolo", "Flute", "Recorder",
};

// Position is meaning here, as in the list above: the patch number is the index plus one, so a
// name can't be dropped or inserted without renaming the patches after it. This list runs to patch
// 128, "Gun Shot", while the one for device 2 ends at patch 75, "Recorder", and fills its gaps
// with "Not Defined" to keep later names in place.
constexpr std::string_view device3Patches[] = {
    "Piano 1", "Piano 2", "Piano 3", "Honty-tonk", "E.Piano 1", "E.Piano 2", "Harpsichord", "Clav.", "Celesta",
    "Glockenspiel", "Music Box", "Vibraphone", "Marimba", "Xylophone", "Tubular-bell", "Santur", "Organ 1",
    "Organ 2", "Organ 3", "Church Org.1", "Reed Organ", "Accordion Fr", "Harmonica", "Bandoneon", "Nylon-str.Gt",
    "Steel-str.Gt", "Jazz Gt.", "Clean Gt.", "Muted Gt.", "Overdrive Gt", "DistortionGt", "Gt.Harmonics",
    "Acoustic Bs.", "Fingered Bs.", "Picked Bs.", "Fretless Bs.", "Slap Bass 1", "Slap Bass 2", "Synth Bass 1",
    "Synth Bass 2", "Violin", "Viola", "Cello", "Contrabass", "Tremolo Str", "PizzicatoStr", "Harp", "Timpani",
    "Strings", "Slow Strings", "Syn.Strings1", "Syn.Strings2", "Choir Aahs", "Voice Oohs", "SynVox",
    "OrchestraHit", "Trumpet", "Trombone", "Tuba", "MutedTrumpet", "French Horns", "Brass 1", "Synth Brass1",
    "Synth Brass2", "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon",
    "Clarinet", "Piccolo", "Flute", "Recorder", "Pan Flute", "Bottle Blow", "Shakuhachi", "Whistle", "Ocarina",
    "Square Wave", "Saw Wave", "Syn.Calliope", "Chiffer Lead", "Charang", "Solo Vox", "5th SawWave", "Bass & Lead",
    "Fantasia", "Warm Pad", "Polysynth", "Space Voice", "Bowed Glass", "Metal Pad", "Halo Pad", "Sweep Pad",
    "Ice Rain", "Soundtrack", "Crystal", "Atmosphere", "Brightness", "Goblin", "Echo Drops", "Star Theme", "Sitar",
    "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe", "Fiddle", "Shanai", "Tinkle Bell", "Agogo", "Steel Drums",
    "Woodblock", "Taiko", "Melo. Tom 1", "Synth Drum", "Reverse Cym.", "Gt.FretNoise", "Breath Noise", "Seashore",
    "Bird", "Telephone", "Helicopter", "Applause", "Gun Shot",
};

// Guards the lookups that index the per-category arrays directly; a negative or too large number
// must be turned away here before it is used as an index.
bool isCategory(std::int32_t category) { return category >= 0 && category < instrumentCategoryCount; }

} // namespace

// Finds the category's run of entries by two searches: the first entry that has the category, then
// the first one after it that doesn't. This relies on the entries of a category standing together
// in the catalogue; one placed elsewhere would never be found. For category 1 the run goes from
// index 16 up to, but not including, 36, which gives 20 rows. The span points into the constant
// table, so it stays valid for the whole run of the program.
std::span<const CatalogueEntry> catalogueCategory(std::int32_t category)
{
    if (!isCategory(category))
        return {};
    const auto first = std::find_if(std::begin(catalogue), std::end(catalogue),
        [&](const CatalogueEntry& entry) { return entry.category == category; });
    // The search starts at first, since entries of lower categories before it would also count as
    // different. For category 8, the last one, nothing differs after it and the run ends at the
    // end of the table.
    const auto last = std::find_if(first, std::end(catalogue),
        [&](const CatalogueEntry& entry) { return entry.category != category; });
    return {first, last};
}

std::string_view catalogueCategoryName(std::int32_t category)
{
    return isCategory(category) ? categoryNames[category] : std::string_view();
}

std::int32_t catalogueDefaultRow(std::int32_t category)
{
    // Row 0 is the answer for an unknown category, whose list of entries is empty, so a caller
    // must still check the row against the list.
    return isCategory(category) ? defaultRows[category] : 0;
}

// Picks the device's list first, then looks the patch up in it. A device without a list gets an
// empty one, so the range check below rejects whatever patch is asked for and no separate case is
// needed.
std::string_view patchName(std::int32_t device, std::int32_t patch)
{
    const std::span<const std::string_view> names = device == 2 ? std::span<const std::string_view>(device2Patches)
        : device == 3                                            ? std::span<const std::string_view>(device3Patches)
                                                                 : std::span<const std::string_view>();
    // Patch 0 has to be stopped here: it would pass the size check, and taking 1 from it as an
    // unsigned number would wrap round to a huge index. Patch 74 on device 2 becomes index 73,
    // "Flute".
    if (patch < 1 || static_cast<std::size_t>(patch) > names.size())
        return {};
    return names[static_cast<std::size_t>(patch) - 1];
}

// Works on a description that may already hold another instrument, so what isn't assigned on the
// path taken stays as it was. For a row inside the list, the values set by the switch are all
// replaced by the entry's own; they show in the result only when the row is outside the list.
void InstrumentData::getAttributesFrom(std::int32_t category, std::int32_t row)
{
    // The fallback assigns just these seven members and returns before the catalogue is consulted.
    // Device, transposition and the second and third clefs stay as they were; on a new description
    // the device is 2, where patch 74 is named "Flute".
    if (!isCategory(category)) {
        m_patch = 74;
        m_label = "Flute";
        m_abbreviation = "Fl.";
        m_numStaves = 1;
        m_clef1 = TrebleClef;
        m_key = 0;
        m_staffType = FiveLineStaff;
        return;
    }
    // What every entry of the category starts from; an entry then sets its own values.
    m_category = category;
    m_numStaves = 1;
    m_clef1 = TrebleClef;
    switch (category) {
    case 0:
        m_patch = 1;
        m_staffType = FiveLineStaff;
        m_label.clear();
        m_abbreviation.clear();
        break;
    // Keyboard instruments start from a treble and bass pair. The third clef is left alone, and
    // only "Organ (3 staves)" in this category sets it, through its entry.
    case 3:
        m_numStaves = 2;
        m_clef2 = BassClef;
        m_staffType = FiveLineStaff;
        break;
    // The entries of this category carry no clef either. Their staff type is 283 too, except for
    // "Script", whose entry replaces it with 284.
    case 7:
        m_clef1 = NoClef;
        m_staffType = 283;
        break;
    // No common staff type is set, as the entries here differ: 1 for "Pad", 266 for "MaxMSP" and
    // 480 for "Audio". With a row outside the list the staff type therefore stays what it was.
    case 8:
        break;
    default:
        m_staffType = FiveLineStaff;
        break;
    }
    const std::span<const CatalogueEntry> entries = catalogueCategory(category);
    // The sign is tested before the cast, because a negative row would turn into a huge unsigned
    // number. A row of -1 or one past the end leaves the common values standing.
    if (row >= 0 && static_cast<std::size_t>(row) < entries.size())
        applyEntry(entries[static_cast<std::size_t>(row)]);
}

// Copies everything but the category, which the caller has already set, and the text shown in the
// assistant's list. Assigning the views to strings copies the characters.
void InstrumentData::applyEntry(const CatalogueEntry& entry)
{
    m_label = entry.label;
    m_abbreviation = entry.abbreviation;
    m_patch = entry.patch;
    m_device = entry.device;
    m_numStaves = entry.numStaves;
    // The clefs of staves the entry does not use keep what they held.
    std::int32_t* clefs[] = {&m_clef1, &m_clef2, &m_clef3};
    // The limit of 3 keeps the index inside both clef arrays even if an entry named more staves.
    // "Piano" in category 3 has 2 staves and clefs 10, 11, 0: the first two are stored and the
    // trailing 0, a mere filler, never reaches m_clef3.
    for (std::int32_t staff = 0; staff < entry.numStaves && staff < 3; ++staff)
        *clefs[staff] = entry.clefs[static_cast<std::size_t>(staff)];
    m_transposition = entry.transposition;
    m_key = entry.key;
    m_staffType = entry.staffType;
}

// Computes the clef on each call and leaves the stored one alone, so the same description can
// serve a transposed and a concert-pitch score. The transposition is in semitones and is matched
// exactly, not by range.
std::int32_t InstrumentData::clefFor(std::int32_t stored, bool transposed) const
{
    if (transposed)
        return stored;
    // At concert pitch an instrument sounding an octave or two away from its written
    // notes shows the octave clef of where it sounds.
    switch (m_transposition) {
    // Only treble and bass have an octave form here; other clefs pass through. "Celesta" has both,
    // so its staves show 14 and 329 in place of 10 and 11.
    case 12:
        return stored == TrebleClef ? TrebleOttavaAltaClef : stored == BassClef ? BassOttavaAltaClef : stored;
    // Here the stored clef doesn't matter. The entries with this transposition, "Glockenspiel" and
    // "Crotales", are both written in treble clef.
    case 24:
        return TrebleQuindicesimaAltaClef;
    // "Tenor (Treble Clef)" goes from 10 to 15, and "Double bass" from 11 to 16.
    case -12:
        return stored == TrebleClef ? TrebleOttavaBassaClef : stored == BassClef ? BassOttavaBassaClef : stored;
    // An octave or more plus a further interval down: "Bass clarinet" and "Tenor saxophone" at
    // -14, "Baritone saxophone" at -21. They are written in treble clef, but their sounding notes
    // get a plain bass clef.
    case -14:
    case -21:
        return BassClef;
    case -26:
        return BassOttavaBassaClef;
    // Smaller shifts keep the written clef: "Alto saxophone" at -9 still shows treble.
    default:
        return stored;
    }
}

// Compares all twelve members, including the clefs of staves beyond numStaves. A new member has to
// be added here as well as to the archive's field table.
bool InstrumentData::operator==(const InstrumentData& other) const
{
    return m_patch == other.m_patch && m_category == other.m_category && m_numStaves == other.m_numStaves
        && m_transposition == other.m_transposition && m_clef1 == other.m_clef1 && m_clef2 == other.m_clef2
        && m_clef3 == other.m_clef3 && m_device == other.m_device && m_key == other.m_key
        && m_staffType == other.m_staffType && m_label == other.m_label && m_abbreviation == other.m_abbreviation;
}

// Builds the table on the first call and hands out the same one afterwards to encoding, decoding
// and the class registry. The numbers are bound straight to their members, while the two strings
// are wrapped in an ArchivedString object for writing and turned back into text on reading. Their
// copiedBy functions assign the text directly, without making such an object.
const FieldTable<InstrumentData>& InstrumentData::archiveFields()
{
    using F = FieldsOf<InstrumentData>;
    using D = InstrumentData;
    static const FieldTable<InstrumentData> table {"instrument",
        {
            F::integer<&D::m_patch>(0, "patch"),
            F::integer<&D::m_category>(0, "category"),
            F::integer<&D::m_numStaves>(0, "numStaves"),
            F::integer<&D::m_transposition>(0, "transposition"),
            F::integer<&D::m_clef1>(0, "clef1"),
            F::integer<&D::m_clef2>(0, "clef2"),
            F::integer<&D::m_clef3>(0, "clef3"),
            F::integer<&D::m_device>(0, "device"),
            F::integer<&D::m_key>(0, "key"),
            F::integer<&D::m_staffType>(0, "staffType"),
            F::objectVia(
                 1, "label", [](const D& data) -> ArchivablePtr { return std::make_shared<ArchivedString>(data.m_label); },
                 [](D& data, const ArchivablePtr& object) { data.m_label = ArchivedString::textOf(object); })
                .copiedBy([](const D& from, D& to) { to.m_label = from.m_label; }),
            F::objectVia(
                 2, "abbreviation",
                 [](const D& data) -> ArchivablePtr { return std::make_shared<ArchivedString>(data.m_abbreviation); },
                 [](D& data, const ArchivablePtr& object) { data.m_abbreviation = ArchivedString::textOf(object); })
                .copiedBy([](const D& from, D& to) { to.m_abbreviation = from.m_abbreviation; }),
        }};
    return table;
}

void InstrumentData::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void InstrumentData::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

// The name must equal the one archiveClassName returns, as it ties an archived object to this
// class. The layout is passed as a function that reads the same field table, so it can't drift
// from what is encoded and decoded.
void InstrumentData::registerClass(ClassRegistry& registry)
{
    registry.registerClass<InstrumentData>("InstrumentData", 0, "NSObject");
    registry.setFieldLayout("InstrumentData", [] { return archiveFields().layout(); });
}

} // namespace tessarel
