/*
 * Gives each music font an ordered list that says which glyph goes into which slot of a field,
 * mostly by glyph name and sometimes by number, plus the position offsets that go with it.
 * NameList collects the entries; the classic layouts start from one shared column and edit it,
 * while Sonata, SonataStd, Opus with Inkpen2, and Bravura have lists of their own. Offsets come
 * from one table with a column per font. Both kinds are built for all fonts on the first request
 * and then served as references to static data, so the lists don't change afterwards.
 */
#include "drawing/glyphtables/NamedGlyphTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "drawing/MusicFonts.h"

namespace tessarel {

namespace {

using F = GlyphField;

// Builds a font's list in storing order; the family differences replace or drop
// entries of the shared column.
class NameList {
public:
    // The short form, for symbols of one glyph: it fills slot 0.
    NameList& name(GlyphField field, std::string_view glyphName) { return name(field, 0, glyphName); }
    // Appends without looking for an entry of the same field and slot, so a second call adds a
    // duplicate; use replace to change one. The view is stored, not the characters, so the text
    // must outlive the finished tables, as the string literals used here do.
    NameList& name(GlyphField field, std::uint8_t slot, std::string_view glyphName)
    {
        m_entries.push_back({ field, slot, glyphName, 0 });
        return *this;
    }
    // Adds an entry whose glyph number is already known and has no name, for glyphs taken from
    // Veyrand's numbering and for Bravura's empty stem slots.
    NameList& number(GlyphField field, std::uint8_t slot, GlyphNumber glyph)
    {
        m_entries.push_back({ field, slot, {}, glyph });
        return *this;
    }
    // Fills the slots of one field from 0 upwards in the order given: the bracket run puts
    // parenleft in slot 0 and parenright in slot 3. Slots after the last name get no entry.
    NameList& run(GlyphField field, std::initializer_list<std::string_view> names)
    {
        std::uint8_t slot = 0;
        for (std::string_view glyphName : names) {
            name(field, slot++, glyphName);
        }
        return *this;
    }
    // The counterpart of run for known numbers: 72, 72 for the double whole rest gives two
    // entries, slots 0 and 1.
    NameList& numbers(GlyphField field, std::initializer_list<GlyphNumber> glyphs)
    {
        std::uint8_t slot = 0;
        for (GlyphNumber glyph : glyphs) {
            number(field, slot++, glyph);
        }
        return *this;
    }
    // Takes the function that maps a digit to its field, so the same loop serves tuplet and time
    // signature digits. The names must be in the order 0 to 9.
    NameList& digits(GlyphField (*fieldOf)(int), const std::array<std::string_view, 10>& names)
    {
        for (int digit = 0; digit < 10; ++digit) {
            name(fieldOf(digit), names[static_cast<std::size_t>(digit)]);
        }
        return *this;
    }
    // Replaces the name of slot 0 of a field, or adds it when the column has none.
    NameList& replace(GlyphField field, std::string_view glyphName)
    {
        // Finds the first entry for slot 0. Any further slots of the field keep their old names,
        // so a run of two glyphs has to be dropped and added anew instead.
        auto found = std::find_if(m_entries.begin(), m_entries.end(),
            [field](const NamedGlyph& entry) { return entry.field == field && entry.slot == 0; });
        if (found == m_entries.end()) {
            return name(field, glyphName);
        }
        found->name = glyphName;
        // Clears the number so that an entry made by number turns into a plain name entry.
        found->number = 0;
        return *this;
    }
    // Removes the entries of all slots of the field; dropping a field that has none changes
    // nothing.
    NameList& drop(GlyphField field)
    {
        std::erase_if(m_entries, [field](const NamedGlyph& entry) { return entry.field == field; });
        return *this;
    }
    // Moves the vector out to avoid a copy, so it is the last call on a list.
    std::vector<NamedGlyph> take() { return std::move(m_entries); }

private:
    // In the order of the calls; replace keeps an entry's place, while drop followed by run moves
    // the field to the end.
    std::vector<NamedGlyph> m_entries;
};

// Indexed by digit. These serve as the time signature names of the classic layouts and both Sonata
// fonts, and textDigitNames hands them out too.
constexpr std::array<std::string_view, 10> kDigitNames
    = { "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine" };

// The characters at which the classic music-font layout keeps each symbol.
NameList petrucciFamilyColumn()
{
    // Starting point for the eight fonts of petrucciFamily. It is built afresh and returned by
    // value, so the edits for one font can't reach another. The entries for CGAccentTen and
    // CGTenAccent don't survive as written here: each of the eight fonts replaces or drops them.
    NameList list;
    list.digits(tupletDigitField,
            { "ordmasculine", "exclamdown", "trademark", "sterling", "cent", "infinity", "section", "paragraph",
                "bullet", "ordfeminine" })
        .digits(timeSignatureDigitField, kDigitNames)
        .name(F::CGDSharp, "guilsinglleft")
        .name(F::CGSharp, "numbersign")
        .name(F::CGNatural, "n")
        .name(F::CGFlat, "b")
        .name(F::CGDFlat, "integral")
        .run(F::CGAccBracket, { "parenleft", "space", "space", "parenright", "space" })
        .run(F::CGAccBracketWide, { "parenleft", "space", "space", "space", "parenright" })
        .name(F::CGTrebleClef, "ampersand")
        .name(F::CGAltoClef, "B")
        .name(F::CGAccent, "greater")
        .name(F::CGTenuto, "hyphen")
        .name(F::CGHatA, "asciicircum")
        .name(F::CGHatB, "v")
        .name(F::CGPlus, "circumflex")
        .name(F::CGHarmonic, "o")
        .name(F::CGPed, "degree")
        .name(F::CGPedOff, "asterisk")
        .name(F::CGSigna, "percent")
        .name(F::CGCoda, "fi")
        .name(F::CGUpBow, "lessequal")
        .name(F::CGDownBow, "greaterequal")
        .name(F::CGRepeatSign, "quoteleft")
        .name(F::CGComma, "comma")
        .name(F::CGFermataA, "U")
        .name(F::CGFermataB, "u")
        .name(F::CGTurn, "T")
        .name(F::CGMordent, "m")
        .name(F::CGReverseMordent, "M")
        .name(F::CGTrill, "Ydieresis")
        .name(F::CGWiggle, "asciitilde")
        .name(F::CGOctA, "radical")
        .name(F::CGOctB, "lozenge")
        .name(F::CGArp, "g")
        .name(F::CGCommonTime, "c")
        .name(F::CGCutTime, "C")
        .name(F::CGFFFF, "Icircumflex")
        .name(F::CGFFF, "Idieresis")
        .name(F::CGFF, "florin")
        .name(F::CGF, "f")
        .name(F::CGMF, "F")
        .name(F::CGMP, "P")
        .name(F::CGP, "p")
        .name(F::CGPP, "pi")
        .name(F::CGPPP, "product")
        .name(F::CGPPPP, "Oslash")
        .name(F::CGFZ, "Z")
        .name(F::CGSF, "S")
        .name(F::CGZ, "z")
        .name(F::CGDoubleWholeNote, "W")
        .name(F::CGWholeNote, "w")
        .name(F::CGHalfNote, "h")
        .name(F::CGQuarterNote, "q")
        .name(F::CGEighthNote, "e")
        .name(F::CGSixteenthNote, "x")
        .name(F::CGThirtyNote, "oe")
        .name(F::CGSixtyNote, "oe")
        .name(F::CGHalfHead, "dotaccent")
        .name(F::CGQuarterHead, "oe")
        .name(F::CGDiamondHead, "O")
        .name(F::CGSDiamondHead, "quotesinglbase")
        .name(F::CGODiamondHead, "periodcentered")
        .name(F::CGEFlagDown, "J")
        .name(F::CGEFlagUp, "j")
        .name(F::CGSFlagDown, "R")
        .name(F::CGSFlagUp, "r")
        .name(F::CGExtFlagDown, "Ocircumflex")
        .name(F::CGExtFlagUp, "K")
        .name(F::CGDot, "period")
        .name(F::CGBrackStart, "parenleft")
        .name(F::CGBrackEnd, "parenright")
        .run(F::CGDoubleWholeRest, { "endash", "endash" })
        .name(F::CGWholeRest, "summation")
        .name(F::CGHalfRest, "summation")
        .name(F::CGQuarterRest, "OE")
        .name(F::CGEighthRest, "perthousand")
        .name(F::CGSixteenthRest, "approxequal")
        .name(F::CGThirtyRest, "registered")
        .name(F::CGSixtyRest, "Ugrave")
        .name(F::CG128Rest, "Acircumflex")
        .run(F::CGQuarterNoteStem, { "oe", "backslash" })
        .run(F::CGHalfNoteStem, { "dotaccent", "backslash" })
        .name(F::CGAccentDot, "breve")
        .name(F::CGDotAccent, "fl")
        .name(F::CGAccentTen, "")
        .name(F::CGTenAccent, "")
        .name(F::CGTenutoDot, "overscore")
        .name(F::CGDotTenuto, "less")
        .name(F::CGBassClef, "question");
    return list;
}

// Takes the shared column, applies the differences of one font and moves the finished vector out.
// buildNames sends eight indexes here, and each has a case.
std::vector<NamedGlyph> petrucciFamily(int index)
{
    NameList list = petrucciFamilyColumn();
    switch (index) {
    case MusicFontIndex::Petrucci:
        // Petrucci ends up with no entry at all for these two fields, so nothing is looked up for
        // them.
        list.drop(F::CGAccentTen).drop(F::CGTenAccent);
        break;
    case MusicFontIndex::BroadwayCopyist:
        // The intended name of the accent-with-tenuto glyph; a misspelt name would
        // leave the symbol blank in every release.
        list.replace(F::CGAccentTen, "acircumflex").replace(F::CGTenAccent, "adieresis");
        break;
    case MusicFontIndex::EngraverFontSet:
        // The tenuto with dot is named overscore in the shared column and macron here.
        list.replace(F::CGAccentTen, "ring").replace(F::CGTenAccent, "apple").replace(F::CGTenutoDot, "macron");
        break;
    case MusicFontIndex::Jazz:
        // The double whole rest fills two slots and replace changes only slot 0, which would leave
        // quotedblbase followed by endash. Dropping both entries and adding a new run avoids that
        // mixture. The solid diamond and the two mixed accents end up without an entry.
        list.replace(F::CGPlus, "plus")
            .replace(F::CGUpBow, "v")
            .replace(F::CGMordent, "asciitilde")
            .replace(F::CGDiamondHead, "yen")
            .drop(F::CGSDiamondHead)
            .drop(F::CGDoubleWholeRest)
            .run(F::CGDoubleWholeRest, { "quotedblbase", "quotedblbase" })
            .replace(F::CGTenutoDot, "quotesingle")
            .drop(F::CGAccentTen)
            .drop(F::CGTenAccent);
        break;
    case MusicFontIndex::Maestro:
    case MusicFontIndex::MaestroWide:
    case MusicFontIndex::Vienna:
        // These three fonts share one set of names, so a change for one of them is a change for
        // all. The names of the two mixed accents are the reverse of BroadwayCopyist's: adieresis
        // for CGAccentTen and acircumflex for CGTenAccent.
        list.replace(F::CGHarmonic, "L")
            .replace(F::CGExtFlagDown, "igrave")
            .replace(F::CGExtFlagUp, "edieresis")
            .replace(F::CGAccentTen, "adieresis")
            .replace(F::CGTenAccent, "acircumflex")
            .replace(F::CGTenutoDot, "macron");
        break;
    case MusicFontIndex::Swing: {
        // Digits 3 and 4 keep sterling and cent from the shared column, the other eight change;
        // the list is complete so that the loop can index it by digit.
        const std::array<std::string_view, 10> tuplets = { "onequarter", "Aacute", "ordfeminine", "sterling", "cent",
            "degree", "u164", "brokenbar", "yen", "guillemotright" };
        for (int digit = 0; digit < 10; ++digit) {
            list.replace(tupletDigitField(digit), tuplets[static_cast<std::size_t>(digit)]);
        }
        // Names not mentioned stay, such as ampersand for the treble clef and n for the natural.
        // Some names change their meaning: m is the mordent in the shared column and the wiggle
        // here, while asciitilde goes the other way, so the two edits belong together.
        list.replace(F::CGDSharp, "Udieresis")
            .replace(F::CGDFlat, "ordmasculine")
            .replace(F::CGPlus, "plus")
            .replace(F::CGPed, "exclamdown")
            .replace(F::CGCoda, "Thorn")
            .replace(F::CGUpBow, "v")
            .replace(F::CGDownBow, "threesuperior")
            .replace(F::CGRepeatSign, "Ocircumflex")
            .replace(F::CGMordent, "asciitilde")
            .replace(F::CGTrill, "Ugrave")
            .replace(F::CGWiggle, "m")
            .replace(F::CGOctA, "Atilde")
            // The multiplication sign's glyph name; a misspelt name would leave 8vb blank.
            .replace(F::CGOctB, "multiply")
            .replace(F::CGCommonTime, "d")
            .replace(F::CGCutTime, "D")
            .replace(F::CGFFFF, "edieresis")
            .replace(F::CGFFF, "igrave")
            .replace(F::CGFF, "Adieresis")
            .replace(F::CGPP, "onesuperior")
            .replace(F::CGPPP, "cedilla")
            .replace(F::CGPPPP, "macron")
            .replace(F::CGHalfHead, "uacute")
            .replace(F::CGQuarterHead, "Idieresis")
            .drop(F::CGSDiamondHead)
            .replace(F::CGODiamondHead, "O")
            .replace(F::CGExtFlagDown, "idieresis")
            .drop(F::CGDoubleWholeRest)
            .run(F::CGDoubleWholeRest, { "k", "k" })
            .replace(F::CGWholeRest, "periodcentered")
            .replace(F::CGHalfRest, "periodcentered")
            .replace(F::CGQuarterRest, "Icircumflex")
            .replace(F::CGEighthRest, "adieresis")
            .replace(F::CGSixteenthRest, "Aring")
            .replace(F::CGThirtyRest, "dieresis")
            .replace(F::CGSixtyRest, "ocircumflex")
            .replace(F::CG128Rest, "aring")
            .replace(F::CGAccentDot, "ugrave")
            .replace(F::CGDotAccent, "germandbls")
            .replace(F::CGTenutoDot, "quotesingle")
            .drop(F::CGAccentTen)
            .drop(F::CGTenAccent);
        break;
    }
    default:
        break;
    }
    return list.take();
}

// Sonata names its glyphs by meaning, so the list is written out in full and doesn't start from
// the shared column. There are no entries for ffff, pppp or the two-mark articulations. The whole
// and half rest both use wholerest, and the stem runs reuse the heads' names followed by upstem.
std::vector<NamedGlyph> sonata()
{
    NameList list;
    list.digits(tupletDigitField,
            { "italiczero", "italicone", "italictwo", "italicthree", "italicfour", "italicfive", "italicsix",
                "italicseven", "italiceight", "italicnine" })
        .digits(timeSignatureDigitField, kDigitNames)
        .name(F::CGDSharp, "dblsharp")
        .name(F::CGSharp, "sharp")
        .name(F::CGNatural, "natural")
        .name(F::CGFlat, "flat")
        .name(F::CGDFlat, "dblflat")
        .run(F::CGAccBracket, { "parenleft", "space", "space", "parenright", "space" })
        .run(F::CGAccBracketWide, { "parenleft", "space", "space", "space", "parenright" })
        .name(F::CGTrebleClef, "trebleclef")
        .name(F::CGAltoClef, "cclef")
        .name(F::CGAccent, "accent")
        .name(F::CGTenuto, "tenuto")
        .name(F::CGHatA, "heavyaccent")
        .name(F::CGHatB, "wedgedown")
        .name(F::CGPlus, "cross")
        .name(F::CGHarmonic, "naturalharmonic")
        .name(F::CGPed, "pedal")
        .name(F::CGPedOff, "pedaloff")
        .name(F::CGSigna, "segno")
        .name(F::CGCoda, "coda")
        .name(F::CGUpBow, "upbow")
        .name(F::CGDownBow, "downbow")
        .name(F::CGRepeatSign, "repsign")
        .name(F::CGComma, "pause")
        .name(F::CGFermataA, "fermata")
        .name(F::CGFermataB, "fermataup")
        .name(F::CGTurn, "turn")
        .name(F::CGMordent, "mordent")
        .name(F::CGReverseMordent, "mordentslash")
        .name(F::CGTrill, "trillo")
        .name(F::CGWiggle, "trillsection")
        .name(F::CGOctA, "octalta")
        .name(F::CGOctB, "octbasa1")
        .name(F::CGArp, "arpeggio")
        .name(F::CGCommonTime, "commontime")
        .name(F::CGCutTime, "cuttime")
        .name(F::CGFFF, "fff")
        .name(F::CGFF, "ff")
        .name(F::CGF, "forte")
        .name(F::CGMF, "mezzoforte")
        .name(F::CGMP, "mezzopiano")
        .name(F::CGP, "piano")
        .name(F::CGPP, "pp")
        .name(F::CGPPP, "ppp")
        .name(F::CGFZ, "forzando")
        .name(F::CGSF, "sforzando")
        .name(F::CGZ, "z")
        .name(F::CGDoubleWholeNote, "dblwholenote")
        .name(F::CGWholeNote, "wholenote")
        .name(F::CGHalfNote, "halfnoteup")
        .name(F::CGQuarterNote, "quarternoteup")
        .name(F::CGEighthNote, "eighthnoteup")
        .name(F::CGSixteenthNote, "sxnoteup")
        .name(F::CGThirtyNote, "thrtynoteup")
        .name(F::CGSixtyNote, "sxtyfournoteup")
        .name(F::CGHalfHead, "halfnotehead")
        .name(F::CGQuarterHead, "quarternotehead")
        .name(F::CGDiamondHead, "harmonic")
        .name(F::CGSDiamondHead, "diamondfill")
        .name(F::CGODiamondHead, "diamond")
        .name(F::CGEFlagDown, "eighthflagdown")
        .name(F::CGEFlagUp, "eighthflagup")
        .name(F::CGSFlagDown, "sxflagdown")
        .name(F::CGSFlagUp, "sxflagup")
        .name(F::CGExtFlagDown, "extendflagdown")
        .name(F::CGExtFlagUp, "extendflagup")
        .name(F::CGDot, "period")
        .name(F::CGBrackStart, "parenleft")
        .name(F::CGBrackEnd, "parenright")
        .run(F::CGDoubleWholeRest, { "dblwholerest", "dblwholerest" })
        .name(F::CGWholeRest, "wholerest")
        .name(F::CGHalfRest, "wholerest")
        .name(F::CGQuarterRest, "quarterrest")
        .name(F::CGEighthRest, "eighthrest")
        .name(F::CGSixteenthRest, "sixteenthrest")
        .name(F::CGThirtyRest, "thrtyscndrest")
        .name(F::CGSixtyRest, "sxtyfourrest")
        .name(F::CG128Rest, "one28rest")
        .run(F::CGQuarterNoteStem, { "quarternotehead", "upstem" })
        .run(F::CGHalfNoteStem, { "halfnotehead", "upstem" })
        .name(F::CGBassClef, "bassclef");
    return list.take();
}

// Covers the same fields in the same order as sonata. Many names are Unicode values: u1D11E is
// U+1D11E, the treble clef. An underscore joins the parts of a ligature, so mezzo forte is
// u1D190_u1D191, mezzo and forte, and a suffix after a period marks a variant, as in
// uni0030.italic for the tuplet zero.
std::vector<NamedGlyph> sonataStd()
{
    NameList list;
    list.digits(tupletDigitField,
            { "uni0030.italic", "uni0031.italic", "uni0032.italic", "uni0033.italic", "uni0034.italic",
                "uni0035.italic", "uni0036.italic", "uni0037.italic", "uni0038.italic", "uni0039.italic" })
        .digits(timeSignatureDigitField, kDigitNames)
        .name(F::CGDSharp, "u1D12A")
        .name(F::CGSharp, "uni266F")
        .name(F::CGNatural, "uni266E")
        .name(F::CGFlat, "uni266D")
        .name(F::CGDFlat, "u1D12B")
        .run(F::CGAccBracket, { "parenleft", "space", "space", "parenright", "space" })
        .run(F::CGAccBracketWide, { "parenleft", "space", "space", "space", "parenright" })
        .name(F::CGTrebleClef, "u1D11E")
        .name(F::CGAltoClef, "u1D121")
        .name(F::CGAccent, "accent")
        .name(F::CGTenuto, "tenuto")
        .name(F::CGHatA, "u1D17F")
        .name(F::CGHatB, "wedgedown")
        .name(F::CGPlus, "u1D144")
        .name(F::CGHarmonic, "naturalharmonic")
        .name(F::CGPed, "u1D1AE")
        .name(F::CGPedOff, "u1D1AF")
        .name(F::CGSigna, "u1D10B")
        .name(F::CGCoda, "u1D10C")
        .name(F::CGUpBow, "upbow")
        .name(F::CGDownBow, "downbow")
        .name(F::CGRepeatSign, "u1D10E")
        .name(F::CGComma, "u1D112")
        .name(F::CGFermataA, "u1D110")
        .name(F::CGFermataB, "u1D111")
        .name(F::CGTurn, "u1D197")
        .name(F::CGMordent, "u1D19D.alt1")
        .name(F::CGReverseMordent, "u1D19D.alt2")
        .name(F::CGTrill, "u1D196.alt")
        .name(F::CGWiggle, "u1D19D")
        .name(F::CGOctA, "u1D136")
        .name(F::CGOctB, "u1D137")
        .name(F::CGArp, "u1D183")
        .name(F::CGCommonTime, "u1D134")
        .name(F::CGCutTime, "u1D135")
        .name(F::CGFFF, "u1D191_u1D191_u1D191")
        .name(F::CGFF, "u1D191_u1D191")
        .name(F::CGF, "u1D191")
        .name(F::CGMF, "u1D190_u1D191")
        .name(F::CGMP, "u1D190_u1D18F")
        .name(F::CGP, "u1D18F")
        .name(F::CGPP, "u1D18F_u1D18F")
        .name(F::CGPPP, "u1D18F_u1D18F_u1D18F")
        .name(F::CGFZ, "u1D191_u1D18E")
        .name(F::CGSF, "u1D18D_u1D191")
        .name(F::CGZ, "u1D18E")
        .name(F::CGDoubleWholeNote, "u1D15C")
        .name(F::CGWholeNote, "u1D15D")
        .name(F::CGHalfNote, "u1D15E")
        .name(F::CGQuarterNote, "u1D15F")
        .name(F::CGEighthNote, "u1D160")
        .name(F::CGSixteenthNote, "u1D161")
        .name(F::CGThirtyNote, "u1D162")
        .name(F::CGSixtyNote, "u1D163")
        .name(F::CGHalfHead, "u1D157")
        .name(F::CGQuarterHead, "u1D158")
        .name(F::CGDiamondHead, "u1D1AC")
        .name(F::CGSDiamondHead, "u1D1BA")
        .name(F::CGODiamondHead, "u1D1B9")
        .name(F::CGEFlagDown, "eighthflagdown")
        .name(F::CGEFlagUp, "eighthflagup")
        .name(F::CGSFlagDown, "sxflagdown")
        .name(F::CGSFlagUp, "sxflagup")
        .name(F::CGExtFlagDown, "u1D16E.extdown")
        .name(F::CGExtFlagUp, "u1D16E")
        .name(F::CGDot, "dot")
        .name(F::CGBrackStart, "parenleft")
        .name(F::CGBrackEnd, "parenright")
        .run(F::CGDoubleWholeRest, { "u1D13A", "u1D13A" })
        .name(F::CGWholeRest, "u1D13C")
        .name(F::CGHalfRest, "u1D13C")
        .name(F::CGQuarterRest, "u1D13D")
        .name(F::CGEighthRest, "u1D13E")
        .name(F::CGSixteenthRest, "u1D13F")
        .name(F::CGThirtyRest, "u1D140")
        .name(F::CGSixtyRest, "u1D141")
        .name(F::CG128Rest, "u1D142")
        .run(F::CGQuarterNoteStem, { "u1D158", "upstem" })
        .run(F::CGHalfNoteStem, { "u1D157", "upstem" })
        .name(F::CGBassClef, "u1D122");
    return list.take();
}

// Opus and Inkpen2 share the "uniF0xx" names; the bracket pair, the parentheses, the
// double whole rest, the octave signs and the arpeggio are Veyrand numbers, since
// those symbols are drawn in Veyrand under these fonts.
std::vector<NamedGlyph> opusFamily(int index)
{
    // The last two hex digits are the character code in the classic layout: uniF023 is 0x23, the
    // number sign that petrucciFamilyColumn uses for the sharp, and uniF062 is 0x62, its b for the
    // flat. The plain numbers, such as 8, 1, 1, 9, 1, equal the rows of kVeyrand and have to
    // change with them. Tuplet digits are left out, because textDigitSourceFor supplies them.
    NameList list;
    list.digits(timeSignatureDigitField,
            { "uniF030", "uniF031", "uniF032", "uniF033", "uniF034", "uniF035", "uniF036", "uniF037", "uniF038",
                "uniF039" })
        // The double sharp sits at the guilsinglleft position (0xDC) of the layout.
        .name(F::CGDSharp, "uniF0DC")
        .name(F::CGSharp, "uniF023")
        .name(F::CGNatural, "uniF06E")
        .name(F::CGFlat, "uniF062")
        .name(F::CGDFlat, "uniF0BA")
        .numbers(F::CGAccBracket, { 8, 1, 1, 9, 1 })
        .numbers(F::CGAccBracketWide, { 8, 1, 1, 1, 9 })
        .name(F::CGTrebleClef, "uniF026")
        .name(F::CGAltoClef, "uniF042")
        .name(F::CGAccent, "uniF03E")
        .name(F::CGTenuto, "uniF02D")
        .name(F::CGHatA, "uniF05E")
        .name(F::CGHatB, "uniF076")
        .name(F::CGPlus, "uniF02B")
        .name(F::CGHarmonic, "uniF06F")
        .name(F::CGPed, "uniF0A1")
        .name(F::CGPedOff, "uniF02A")
        .name(F::CGSigna, "uniF025")
        .name(F::CGCoda, "uniF0DE")
        .name(F::CGUpBow, "uniF0B2")
        .name(F::CGDownBow, "uniF0B3")
        .name(F::CGRepeatSign, "quoteleft")
        .name(F::CGComma, "uniF02C")
        .name(F::CGFermataA, "uniF055")
        .name(F::CGFermataB, "uniF075")
        .name(F::CGTurn, "uniF054")
        .name(F::CGMordent, "uniF06D")
        .name(F::CGReverseMordent, "uniF04D")
        .name(F::CGTrill, "uniF0D9")
        .name(F::CGWiggle, "uniF07E")
        .numbers(F::CGOctA, { 151 })
        .numbers(F::CGOctB, { 124 })
        .numbers(F::CGArp, { 70 })
        .name(F::CGCommonTime, "uniF063")
        .name(F::CGCutTime, "uniF043");
    // Opus gets an entry for each of the thirteen dynamics, Inkpen2 gets none here. dynamicFontFor
    // gives a text font for both.
    if (index == MusicFontIndex::Opus) {
        for (GlyphField field : { F::CGFFFF, F::CGFFF, F::CGFF, F::CGF, F::CGMF, F::CGMP, F::CGP, F::CGPP, F::CGPPP,
                 F::CGPPPP, F::CGFZ, F::CGSF, F::CGZ }) {
            // 0x20 is the space character's code, so all thirteen fields share that one glyph
            // name.
            list.name(field, "uniF020");
        }
    }
    // Sixteenth, thirty-second and sixty-fourth notes share uniF078. The stem runs begin with the
    // same glyph as the quarter or half note, uniF071 or uniF068, and pair it with uniF020, the
    // space position, instead of a separate stem.
    list.name(F::CGDoubleWholeNote, "uniF0DD")
        .name(F::CGWholeNote, "uniF077")
        .name(F::CGHalfNote, "uniF068")
        .name(F::CGQuarterNote, "uniF071")
        .name(F::CGEighthNote, "uniF065")
        .name(F::CGSixteenthNote, "uniF078")
        .name(F::CGThirtyNote, "uniF078")
        .name(F::CGSixtyNote, "uniF078")
        .name(F::CGHalfHead, "uniF0FA")
        .name(F::CGQuarterHead, "uniF0CF")
        .name(F::CGDiamondHead, "uniF04F")
        .name(F::CGSDiamondHead, "uniF0E2")
        .name(F::CGODiamondHead, "uniF04F")
        .name(F::CGEFlagDown, "uniF04A")
        .name(F::CGEFlagUp, "uniF06A")
        .name(F::CGSFlagDown, "uniF052")
        .name(F::CGSFlagUp, "uniF072")
        .name(F::CGExtFlagDown, "uniF0EF")
        .name(F::CGExtFlagUp, "uniF04B")
        .name(F::CGDot, "uniF02E")
        .numbers(F::CGBrackStart, { 8 })
        .numbers(F::CGBrackEnd, { 9 })
        .numbers(F::CGDoubleWholeRest, { 72, 72 })
        .name(F::CGWholeRest, "uniF0B7")
        .name(F::CGHalfRest, "uniF0B7")
        .name(F::CGQuarterRest, "uniF0CE")
        .name(F::CGEighthRest, "uniF0E4")
        .name(F::CGSixteenthRest, "uniF0C5")
        .name(F::CGThirtyRest, "uniF0A8")
        .name(F::CGSixtyRest, "uniF0F4")
        .name(F::CG128Rest, "uniF0E5")
        .run(F::CGQuarterNoteStem, { "uniF071", "uniF020" })
        .run(F::CGHalfNoteStem, { "uniF068", "uniF020" })
        .name(F::CGBassClef, "uniF03F");
    return list.take();
}

// Bravura names its glyphs by their SMuFL code points.
std::vector<NamedGlyph> bravura()
{
    // Digits follow the code points: tuplet digit n is U+E880 plus n and time signature digit n is
    // U+E080 plus n. Unlike in the other lists, the whole and half rests have a glyph each. The
    // arpeggio is given by number: 70 is Veyrand's glyph for it, as in opusFamily.
    NameList list;
    list.digits(tupletDigitField,
            { "uniE880", "uniE881", "uniE882", "uniE883", "uniE884", "uniE885", "uniE886", "uniE887", "uniE888",
                "uniE889" })
        .digits(timeSignatureDigitField,
            { "uniE080", "uniE081", "uniE082", "uniE083", "uniE084", "uniE085", "uniE086", "uniE087", "uniE088",
                "uniE089" })
        .name(F::CGDSharp, "uniE263")
        .name(F::CGSharp, "uniE262")
        .name(F::CGNatural, "uniE261")
        .name(F::CGFlat, "uniE260")
        .name(F::CGDFlat, "uniE264")
        .run(F::CGAccBracket, { "uniE26A", "space", "space", "uniE26B", "space" })
        .run(F::CGAccBracketWide, { "uniE26A", "space", "space", "space", "uniE26B" })
        .name(F::CGTrebleClef, "uniE050")
        .name(F::CGAltoClef, "uniE05C")
        .name(F::CGAccent, "uniE4A0")
        .name(F::CGTenuto, "uniE4A4")
        .name(F::CGHatA, "uniE4AC")
        .name(F::CGHatB, "uniE4AD")
        // The closed-mute plus sign; U+E2ED is a schisma accidental, not a plus.
        .name(F::CGPlus, "uniE5E5")
        .name(F::CGHarmonic, "uniE614")
        .name(F::CGPed, "uniE650")
        .name(F::CGPedOff, "uniE655")
        .name(F::CGSigna, "uniE047")
        .name(F::CGCoda, "uniE048")
        .name(F::CGUpBow, "uniE612")
        .name(F::CGDownBow, "uniE610")
        .name(F::CGRepeatSign, "uniE500")
        .name(F::CGComma, "uniE4CE")
        .name(F::CGFermataA, "uniE4C0")
        .name(F::CGFermataB, "uniE4C1")
        .name(F::CGTurn, "uniE567")
        .name(F::CGMordent, "uniE56C")
        .name(F::CGReverseMordent, "uniE56D")
        .name(F::CGTrill, "uniE566")
        .name(F::CGWiggle, "uniE59D")
        .name(F::CGOctA, "uniE511")
        .name(F::CGOctB, "uniE51C")
        .numbers(F::CGArp, { 70 })
        .name(F::CGCommonTime, "uniE08A")
        .name(F::CGCutTime, "uniE08B")
        .name(F::CGFFFF, "uniE531")
        .name(F::CGFFF, "uniE530")
        .name(F::CGFF, "uniE52F")
        .name(F::CGF, "uniE522")
        .name(F::CGMF, "uniE52D")
        .name(F::CGMP, "uniE52C")
        .name(F::CGP, "uniE520")
        .name(F::CGPP, "uniE52B")
        .name(F::CGPPP, "uniE52A")
        .name(F::CGPPPP, "uniE529")
        .name(F::CGFZ, "uniE535")
        .name(F::CGSF, "uniE536")
        .name(F::CGZ, "uniE525")
        .run(F::CGDoubleWholeNote, { "uniE1D0", "uniE1D0" })
        .name(F::CGWholeNote, "uniE1D2")
        .name(F::CGHalfNote, "uniE1D3")
        .name(F::CGQuarterNote, "uniE1D5")
        .name(F::CGEighthNote, "uniE1D7")
        .name(F::CGSixteenthNote, "uniE1D9")
        .name(F::CGThirtyNote, "uniE1DB")
        .name(F::CGSixtyNote, "uniE1DD")
        .name(F::CGHalfHead, "uniE0A3")
        .name(F::CGQuarterHead, "uniE0A4")
        .name(F::CGDiamondHead, "uniE0D9")
        .name(F::CGSDiamondHead, "uniE0DB")
        .name(F::CGODiamondHead, "uniE0DD")
        .name(F::CGEFlagDown, "uniE241")
        .name(F::CGEFlagUp, "uniE240")
        .name(F::CGSFlagDown, "uniE243")
        .name(F::CGSFlagUp, "uniE242")
        .name(F::CGExtFlagDown, "uniE251")
        .name(F::CGExtFlagUp, "uniE250")
        .name(F::CGDot, "uniE1E7")
        .name(F::CGBrackStart, "uniE26A")
        .name(F::CGBrackEnd, "uniE26B")
        .run(F::CGDoubleWholeRest, { "uniE4E2", "uniE4E2" })
        .name(F::CGWholeRest, "uniE4E3")
        .name(F::CGHalfRest, "uniE4E4")
        .name(F::CGQuarterRest, "uniE4E5")
        .name(F::CGEighthRest, "uniE4E6")
        .name(F::CGSixteenthRest, "uniE4E7")
        .name(F::CGThirtyRest, "uniE4E8")
        .name(F::CGSixtyRest, "uniE4E9")
        .name(F::CG128Rest, "uniE4EA")
        // Bravura's notes carry their own stems: no separate stem glyph follows.
        .name(F::CGQuarterNoteStem, "uniE1D5")
        .number(F::CGQuarterNoteStem, 1, 0)
        .name(F::CGHalfNoteStem, "uniE1D3")
        .number(F::CGHalfNoteStem, 1, 0)
        .name(F::CGBassClef, "uniE062");
    return list.take();
}

// Corrections by font, in the order Petrucci, BroadwayCopyist, EngraverFontSet, Jazz,
// Maestro, Maestro Wide, Swing, Vienna, Opus, Inkpen2, Bravura; NaN is no correction.
constexpr float N = std::numeric_limits<float>::quiet_NaN();
// Must be one more than the highest column in offsetColumn: Bravura is column 10, the last.
// bravuraOnly, withBravura and familyOnly depend on this order as well.
constexpr std::size_t kOffsetColumns = 11;

// One axis of one slot's offset, for all fonts at once. An offset in both directions needs two
// rows, which buildOffsets joins.
struct OffsetRow {
    GlyphField field;
    // Position in the field's run: 3 is the closing bracket of CGAccBracket, 0 the only glyph of a
    // single symbol.
    std::uint8_t slot;
    // Either 'x' or 'y'; buildOffsets treats any character other than 'x' as y.
    char axis;
    std::array<float, kOffsetColumns> values;
};

constexpr std::array<float, kOffsetColumns> all(float value)
{
    std::array<float, kOffsetColumns> values {};
    values.fill(value);
    return values;
}
// Fills the row with N and then sets the last column, so the other ten fonts get no correction.
constexpr std::array<float, kOffsetColumns> bravuraOnly(float value)
{
    std::array<float, kOffsetColumns> values = all(N);
    values[kOffsetColumns - 1] = value;
    return values;
}
// Sets the eight classic layouts, Petrucci to Vienna, and leaves Opus, Inkpen2 and Bravura without
// a correction.
constexpr std::array<float, kOffsetColumns> familyOnly(float value)
{
    return { value, value, value, value, value, value, value, value, N, N, N };
}

// One value for ten fonts and another for Bravura: withBravura(18, 19.2) sets 18 in columns 0 to 9
// and 19.2 in column 10.
constexpr std::array<float, kOffsetColumns> withBravura(float value, float bravura)
{
    std::array<float, kOffsetColumns> values = all(value);
    values[kOffsetColumns - 1] = bravura;
    return values;
}

// The main flags are placed 0.8 of the size (19.2 points at 24) beyond their stem's
// end; SMuFL's flags hang from their origin, so Bravura's meet the stem's end there,
// and its extension flags, stacked from a point 1.2 short of it, come along.
constexpr float kFlushFlag = 19.2F;
// The difference between 19.2 and the 18 that the other fonts' main flags get. Bravura's down
// extension is -1 - 1.2 = -2.2 and its up extension 1.2.
constexpr float kFlushShort = 1.2F;

// Bravura's up flags have their left edge on the stem's (SMuFL's stem anchors'
// x is 0): the up stem ends 0.15 of the size right of the head's centre, 0.02 wide.
constexpr float kSmuflFlagUpX = 6.72F;
// Shared by the eighth, sixteenth and extension up flags, so that under one font they move
// sideways by the same amount and stay in line along the stem.
constexpr std::array<float, kOffsetColumns> kFlagUpX = { 7, 7, 7.5F, 7, 6.5F, 6.5F, 7, 7.2F, 7, 7, kSmuflFlagUpX };

// Each row reads across the fonts: for CGSharp x, EngraverFontSet and Inkpen2 get -2 and the
// others -1. With N a font gets no value on that axis at all, which buildOffsets keeps apart from
// a value of 0. Slot 0 and slot 3 of CGAccBracket carry equal y values so that the opening and
// closing signs stay at one height.
const OffsetRow kOffsetRows[] = {
    { F::CGSharp, 0, 'x', { -1, -1, -2, -1, -1, -1, -1, -1, -1, -2, -1 } },
    { F::CGNatural, 0, 'x', { -1, -1, -2, -1, N, N, -1, N, -1, -2, N } },
    { F::CGFlat, 0, 'x', { -1, -1, -2, -1, N, N, -1, N, -1, -2, N } },
    { F::CGDFlat, 0, 'x', { -2, -2, -2, -1, -2, -2, -1, -2, -1, -2, N } },
    { F::CGAccBracket, 0, 'x', { -1, -1, -1, -1, N, N, -1, N, N, N, N } },
    { F::CGAccBracket, 0, 'y', { N, 3, N, N, N, 3, N, 3, N, N, 4 } },
    { F::CGAccBracket, 3, 'y', { N, 3, N, N, N, 3, N, 3, N, N, 4 } },
    { F::CGBrackStart, 0, 'x', { -1, -1, -1, -1, N, N, -1, N, N, N, N } },
    { F::CGBrackStart, 0, 'y', { N, 3, N, N, N, 3, N, 3, N, N, 4 } },
    { F::CGBrackEnd, 0, 'y', { N, 3, N, N, N, 3, N, 3, N, N, 4 } },
    { F::CGTrebleClef, 0, 'y', all(6) },
    { F::CGAltoClef, 0, 'y', all(12) },
    { F::CGAccent, 0, 'y', bravuraOnly(-1) },
    { F::CGTenuto, 0, 'y', { -0.5F, -0.5F, -0.5F, -0.5F, -0.5F, -0.5F, -0.5F, -0.5F, N, N, -1 } },
    { F::CGHatA, 0, 'y', { 2, 2, 2, 2, 2, 2, 2, 2, N, N, 2 } },
    { F::CGHatB, 0, 'y', { 2, 2, 2, 2, 2, 2, 2, 2, N, N, 6 } },
    { F::CGPlus, 0, 'y', { N, N, N, -3, N, N, -3, N, N, N, -1 } },
    { F::CGHarmonic, 0, 'x', bravuraOnly(-0.5F) },
    { F::CGHarmonic, 0, 'y', { N, N, N, -3, N, N, -3, N, N, N, -1.5F } },
    { F::CGPed, 0, 'x', bravuraOnly(-6) },
    { F::CGPed, 0, 'y', bravuraOnly(-3) },
    { F::CGPedOff, 0, 'y', { -1, -1, -1, -1, -1, -1, -1, -1, N, N, -1 } },
    { F::CGSigna, 0, 'y', { -8, -8, -8, -8, -8, -8, -8, -8, N, N, -8 } },
    { F::CGCoda, 0, 'x', bravuraOnly(-3) },
    { F::CGCoda, 0, 'y', { -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -5 } },
    { F::CGRepeatSign, 0, 'y', bravuraOnly(3) },
    { F::CGComma, 0, 'y', bravuraOnly(0.5F) },
    { F::CGReverseMordent, 0, 'y', bravuraOnly(-1) },
    { F::CGTrill, 0, 'y', familyOnly(3) },
    { F::CGOctA, 0, 'x', bravuraOnly(-2) },
    { F::CGOctB, 0, 'x', bravuraOnly(-2) },
    { F::CGFFFF, 0, 'x', bravuraOnly(-1) },
    { F::CGFFFF, 0, 'y', bravuraOnly(1) },
    { F::CGFFF, 0, 'x', bravuraOnly(-1) },
    { F::CGFF, 0, 'x', bravuraOnly(-1) },
    { F::CGFF, 0, 'y', bravuraOnly(1) },
    { F::CGF, 0, 'x', bravuraOnly(-1) },
    { F::CGMF, 0, 'y', bravuraOnly(-0.5F) },
    { F::CGPP, 0, 'x', familyOnly(2) },
    { F::CGPPP, 0, 'x', familyOnly(2) },
    { F::CGFZ, 0, 'x', { N, N, 4, N, N, N, N, N, N, N, 2.5F } },
    { F::CGZ, 0, 'x', { 1, 1, 2, 1, N, N, 1, N, N, N, 0.5F } },
    { F::CGDoubleWholeNote, 0, 'y', familyOnly(3) },
    { F::CGDiamondHead, 0, 'x', bravuraOnly(1.5F) },
    { F::CGSDiamondHead, 0, 'x', bravuraOnly(1.5F) },
    { F::CGODiamondHead, 0, 'x', bravuraOnly(1.5F) },
    { F::CGEFlagDown, 0, 'y', withBravura(-18, -kFlushFlag) },
    { F::CGEFlagUp, 0, 'x', kFlagUpX },
    { F::CGEFlagUp, 0, 'y', withBravura(18, kFlushFlag) },
    { F::CGSFlagDown, 0, 'y', withBravura(-18, -kFlushFlag) },
    { F::CGSFlagUp, 0, 'x', kFlagUpX },
    { F::CGSFlagUp, 0, 'y', withBravura(18, kFlushFlag) },
    { F::CGExtFlagDown, 0, 'y', { -17, N, -1, N, 2, 2, N, 2, -2, -2, -1 - kFlushShort } },
    { F::CGExtFlagUp, 0, 'x', kFlagUpX },
    { F::CGExtFlagUp, 0, 'y', { -2, -4, -0.5F, -3, -2.5F, -2.5F, -3, -4.5F, N, N, kFlushShort } },
    { F::CGDot, 0, 'x', { N, N, 2, N, -1, -1, N, 1, N, N, N } },
    { F::CGDot, 0, 'y', { N, N, N, N, N, N, N, -1, N, N, -1 } },
    { F::CGDoubleWholeRest, 0, 'y', { 3, 3, 3, N, 3, 3, N, 3, N, N, N } },
    { F::CGWholeRest, 0, 'y', bravuraOnly(6) },
    { F::CGHalfRest, 0, 'y', bravuraOnly(6) },
    { F::CGQuarterRest, 0, 'y', bravuraOnly(1) },
    { F::CGEighthRest, 0, 'y', { -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -2 } },
    { F::CGSixteenthRest, 0, 'y', { 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4 } },
    { F::CGThirtyRest, 0, 'y', { 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4 } },
    { F::CGSixtyRest, 0, 'y', { 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 9 } },
    { F::CG128Rest, 0, 'y', { 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 9 } },
    { F::CGAccentDot, 0, 'y', familyOnly(2) },
    { F::CGDotAccent, 0, 'y', { -1, -1, -1, -1, -3, -3, -1, -3, N, N, N } },
    { F::CGTenAccent, 0, 'y', { N, 6, 6, N, N, N, N, N, N, N, N } },
    { F::CGTenutoDot, 0, 'y', { 3, 3, 3, N, 2, 2, N, 2, N, N, N } },
    { F::CGDotTenuto, 0, 'y', { -1, -1, -1, N, -1, -1, N, -1, N, N, N } },
    { F::CGBassClef, 0, 'y', all(18) },
};

// Maps a music-font index to its column in kOffsetRows. The columns have an order of their own:
// Swing is font 9 but column 6, Vienna font 13 but column 7. Keep the cases, kOffsetColumns and
// the values arrays in step.
int offsetColumn(int index)
{
    switch (index) {
    case MusicFontIndex::Petrucci:
        return 0;
    case MusicFontIndex::BroadwayCopyist:
        return 1;
    case MusicFontIndex::EngraverFontSet:
        return 2;
    case MusicFontIndex::Jazz:
        return 3;
    case MusicFontIndex::Maestro:
        return 4;
    case MusicFontIndex::MaestroWide:
        return 5;
    case MusicFontIndex::Swing:
        return 6;
    case MusicFontIndex::Vienna:
        return 7;
    case MusicFontIndex::Opus:
        return 8;
    case MusicFontIndex::Inkpen2:
        return 9;
    case MusicFontIndex::Bravura:
        return 10;
    default:
        // Sonata, SonataStd, Veyrand and Veyrand6 have no column; glyphCorrectionFor does not send
        // them to the offset tables either.
        return -1;
    }
}

// Picks one column and joins its values by field and slot. Bravura's CGCoda shows it: the x row
// creates an offset with x -3, and the y row finds that offset and adds y -5. A lone row leaves
// the other axis unset.
std::vector<GlyphOffset> buildOffsets(int index)
{
    std::vector<GlyphOffset> offsets;
    const int column = offsetColumn(index);
    // This guards the cast below, which would turn -1 into a huge index.
    if (column < 0) {
        return offsets;
    }
    for (const OffsetRow& row : kOffsetRows) {
        const float value = row.values[static_cast<std::size_t>(column)];
        // NaN compares unequal to everything, itself included, so isnan is needed; a comparison
        // with N would let it through as a correction.
        if (std::isnan(value)) {
            continue;
        }
        // The slot has to match too, because slots 0 and 3 of CGAccBracket are corrected
        // separately.
        auto found = std::find_if(offsets.begin(), offsets.end(),
            [&row](const GlyphOffset& offset) { return offset.field == row.field && offset.slot == row.slot; });
        if (found == offsets.end()) {
            // Both axes start unset; the assignment after this block fills the one the row is for.
            offsets.push_back({ row.field, row.slot, std::nullopt, std::nullopt });
            // push_back may move the elements and make found invalid, so the iterator is taken
            // again from the new last element.
            found = offsets.end() - 1;
        }
        (row.axis == 'x' ? found->x : found->y) = value;
    }
    return offsets;
}

// Chooses the builder for one font. namedGlyphsFor calls it once per index and keeps the result,
// so the cost of building the lists is paid a single time.
std::vector<NamedGlyph> buildNames(int index)
{
    switch (index) {
    case MusicFontIndex::Sonata:
        return sonata();
    case MusicFontIndex::SonataStd:
        return sonataStd();
    case MusicFontIndex::Opus:
    case MusicFontIndex::Inkpen2:
        return opusFamily(index);
    case MusicFontIndex::Bravura:
        return bravura();
    // These two have complete number tables in veyrandGlyphRuns and veyrand6GlyphRuns, so there
    // are no names to look up.
    case MusicFontIndex::Veyrand:
    case MusicFontIndex::Veyrand6:
        return {};
    // The remaining eight fonts. A new music font would also land here and get the unedited
    // classic column until it has a case of its own.
    default:
        return petrucciFamily(index);
    }
}

} // namespace

// The lambda fills the array for all fonts on the first call; later calls only index it.
// References stay valid for the rest of the run. Veyrand, Veyrand6 and indexes out of range give
// an empty list, so a caller can loop over the result without a test.
const std::vector<NamedGlyph>& namedGlyphsFor(int musicFontIndex)
{
    static const std::array<std::vector<NamedGlyph>, MusicFontIndex::Count> tables = [] {
        std::array<std::vector<NamedGlyph>, MusicFontIndex::Count> built;
        for (int font = 0; font < MusicFontIndex::Count; ++font) {
            built[static_cast<std::size_t>(font)] = buildNames(font);
        }
        return built;
    }();
    static const std::vector<NamedGlyph> none;
    return isMusicFontIndex(musicFontIndex) ? tables[static_cast<std::size_t>(musicFontIndex)] : none;
}

// Built once and kept like the lists of namedGlyphsFor. Empty for Sonata, SonataStd, Veyrand and
// Veyrand6 as well as for indexes out of range. glyphCorrectionFor answers OffsetTables for an
// index out of range, and the empty list then means that there is nothing to correct.
const std::vector<GlyphOffset>& glyphOffsetsFor(int musicFontIndex)
{
    static const std::array<std::vector<GlyphOffset>, MusicFontIndex::Count> tables = [] {
        std::array<std::vector<GlyphOffset>, MusicFontIndex::Count> built;
        for (int font = 0; font < MusicFontIndex::Count; ++font) {
            built[static_cast<std::size_t>(font)] = buildOffsets(font);
        }
        return built;
    }();
    static const std::vector<GlyphOffset> none;
    return isMusicFontIndex(musicFontIndex) ? tables[static_cast<std::size_t>(musicFontIndex)] : none;
}

// A glyph number holds only within one particular font, so each of the three has its own. Every
// other index, valid or not, gives none.
std::optional<GlyphNumber> tenutoDotFallback(int musicFontIndex)
{
    switch (musicFontIndex) {
    case MusicFontIndex::Petrucci:
        return GlyphNumber { 184 };
    case MusicFontIndex::BroadwayCopyist:
        return GlyphNumber { 175 };
    case MusicFontIndex::EngraverFontSet:
        return GlyphNumber { 206 };
    default:
        return std::nullopt;
    }
}

// Supplies what opusFamily leaves out, the tuplet digits, from a separate text font. The family
// names must stay equal to those tupletFontFor returns, since the glyph numbers only make sense in
// that font.
std::optional<TextDigitSource> textDigitSourceFor(int musicFontIndex)
{
    if (musicFontIndex == MusicFontIndex::Opus) {
        // Indexed by digit and equal to the Opus digits in buildVendorTable: tuplet digit 1 is
        // glyph 26, digit 8 is glyph 47.
        return TextDigitSource { "OpusText", { 28, 26, 29, 30, 31, 32, 33, 34, 47, 48 } };
    }
    if (musicFontIndex == MusicFontIndex::Inkpen2) {
        // Digit 0 stands apart at 37; 1 to 9 are 18 to 26.
        return TextDigitSource { "Inkpen2Text", { 37, 18, 19, 20, 21, 22, 23, 24, 25, 26 } };
    }
    return std::nullopt;
}

// Returns a view of kDigitNames, which has static storage, so the span can be kept. Name n belongs
// to digit n.
std::span<const std::string_view, 10> textDigitNames()
{
    return kDigitNames;
}

} // namespace tessarel
