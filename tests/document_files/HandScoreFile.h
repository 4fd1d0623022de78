/*
 * Builds in memory the typed stream of one score whose layout follows the chosen version. bytes()
 * opens the root object, writes its version and then a fixed run of fields, with later fields and
 * wider arrays switched by version tests; the private helpers append to the same HandStream. Each
 * group() names the types of the values that must come next, in the same number and order, so a
 * block moved or a count changed shifts what a reader takes for the fields after it. The public
 * values, label() and spacing() tell a test what to expect.
 */
#pragma once

// Score files of any version from 150 on, written value by value in the format's
// layout (not by the program's writer): nil for every object but the label
// lists and custom noteheads, and recognisable values where versions differ.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/HandStream.h"

namespace tessarel::test {

struct HandScoreFile {
    // A value below 150 gives a root holding its version and nothing more.
    int32_t version = 353;
    // Values of the first three sound-message entries.
    std::vector<int32_t> soundMessages {8, 65536, 2};
    float staffSpacing = 30.0f;

    static std::string label(int32_t staff) { return "Staff " + std::to_string(staff + 1); }
    // Gives each gap its own value, so a shifted or shortened list shows: gap 0 is 40, gap 37 is
    // 77, gap 78 is 118.
    static float spacing(int32_t gap) { return 40.0f + static_cast<float>(gap); }

    std::vector<uint8_t> bytes() const
    {
        HandStream out;
        const int32_t v = version;
        // The staff arrays below take their sizes from this, and the type strings must agree with
        // it: 80 staves give 80 * 20 = 1600 label bytes, 40 give 800.
        const int32_t staves = v >= 330 ? 80 : 40;
        out.group("@");
        out.beginObject({{"ScoreView", 0}, {"NSObject", 0}});
        out.group("i");
        out.integer(v);
        if (v < 150) {
            out.endObject();
            return out.bytes();
        }
        rect(out, {0, 0, 612, 792});
        for (int k = 0; k < 3; ++k) {  // print settings, page and measure number fonts
            out.group("@");
            // 0x85 is the nil reference in a typed stream, so no object body follows it.
            out.append({0x85});
        }
        out.group("ffff");
        for (float value : {18.0f, 24.0f, 12.0f, 96.0f})
            out.real(value);
        out.group("iiiiiiiiiii");
        for (int32_t value : {0, 3, 1, 1, 5, 0, 0, 3, 1, 1, 77})
            out.integer(value);
        out.group("cccccc");
        out.append({1, 0, 1, 1, 1, 1});
        // One group for the whole struct: 8 integers, 9 floats and 2 objects, filled by the two
        // loops and the two nil bytes that follow.
        out.group("{iiiiiiiifffffffff@@}");
        for (int32_t value : {3, 4, 2, 2, 4, 0, 1, 1})
            out.integer(value);
        for (float value : {staffSpacing, 100.0f, 36.0f, 36.0f, 36.0f, 36.0f, 612.0f, 792.0f, 24.0f})
            out.real(value);
        out.append({0x85, 0x85});
        // The custom block: flags, two label runs, brace and barline types and data.
        out.group(staves == 80 ? "{cc[1600c][1600c][80i][80i][160i][160i]}" : "{cc[800c][800c][40i][40i][80i][80i]}");
        out.append({0, 1});
        // These runs fill the [1600c] or [800c] members of the group already open, which is why
        // labels() names no type of its own.
        labels(out, staves, "");
        labels(out, staves, "2nd ");
        for (int run = 0; run < 2; ++run)
            for (int32_t k = 0; k < staves; ++k)
                out.integer(run + 1);
        for (int run = 0; run < 2; ++run)
            for (int32_t k = 0; k < 2 * staves; ++k)
                out.integer(0);
        ints(out, staves, 1);  // midiChannels
        ints(out, staves, 0);  // midiTranspose
        ints(out, staves, 5);  // midiPatches
        if (v >= 202)
            ints(out, staves, 98);
        if (v >= 203) {
            ints(out, staves, 3);
            out.group("{iiiii[13i]}");
            for (int32_t value : {9, 1, 16385, 0, 1})
                out.integer(value);
            for (int32_t k = 0; k < 13; ++k)
                out.integer(40 + k);
        }
        if (v >= 208) {
            ints(out, staves, 90);
            for (int names = 0; names < 2; ++names) {
                // 32 bytes a staff, a letter and 31 zeros: 'A' in the first array and 'B' in the
                // second.
                out.group("[" + std::to_string(staves * 32) + "c]");
                for (int32_t k = 0; k < staves * 32; ++k)
                    out.append({static_cast<uint8_t>(k % 32 == 0 ? 'A' + names : 0)});
            }
        }
        if (v >= 209) {
            out.group("[" + std::to_string(staves) + "i]");
            // Staves past the end of soundMessages get 4, and entries past the last staff are not
            // written, so the count matches the type string whatever the vector's size.
            for (int32_t k = 0; k < staves; ++k)
                out.integer(k < static_cast<int32_t>(soundMessages.size()) ? soundMessages[static_cast<std::size_t>(k)] : 4);
        }
        if (v >= 214) {
            ints(out, staves, 0);
            nils(out, 16);
            ints(out, 16, 7000);
        }
        if (v >= 286)
            ints(out, staves, 2);
        ints(out, v >= 211 ? 48 : 24, 6);
        out.group("c");
        out.append({1});
        // The two lists change at different versions: 200 has 120 floats and no integers after
        // them, 201 to 264 add 40 integers, and 265 has 360 floats and 120 integers.
        floats(out, v >= 265 ? 360 : v >= 200 ? 120 : 60, 2.0f);
        if (v >= 265)
            ints(out, 120, 1);
        else if (v >= 201)
            ints(out, 40, 1);
        out.group("c");
        out.append({1});
        out.group("c");
        out.append({0});
        if (v >= 153) {
            out.group("ii");
            out.integer(3);
            out.integer(4);
        }
        if (v >= 154) {
            out.group("iiii");
            for (int32_t value : {5, 0, 0, 0})
                out.integer(value);
        }
        if (v >= 330) {
            out.group("{cc[1600c][1600c]}");
        } else if (v >= 241) {
            out.group("{cc[800c][800c]}");
        }
        // Both type strings above need these flags and labels, so 330 and later come through here
        // too; below 241 neither part is written.
        if (v >= 241) {
            out.append({0, 1});
            labels(out, staves, "3rd ");
            labels(out, staves, "4th ");
        }
        for (int k = 0; k < 6; ++k) {  // set-up font, store, staff data, page views, pages, headers
            out.group("@");
            out.append({0x85});
        }
        if (v >= 193)
            rect(out, {10, 20, 800, 600});
        if (v >= 244) {
            out.group("@");
            out.append({0x85});
        }
        if (v >= 245)
            nils(out, 16);
        if (v >= 247) {
            out.group("c");
            out.append({0});
        }
        if (v >= 258) {
            out.group("@");
            out.append({0x85});
        }
        if (v >= 260) {
            out.group("c");
            out.append({1});
        }
        if (v >= 262) {
            for (int k = 0; k < 2; ++k) {
                out.group("@");
                out.append({0x85});
            }
        }
        // The larger version must be tested first, or 272 and later would get the struct with two
        // objects.
        if (v >= 272) {
            out.group("{i@@@}");
            out.integer(0);
            out.append({0x85, 0x85, 0x85});
        } else if (v >= 270) {
            out.group("{i@@}");
            out.integer(0);
            out.append({0x85, 0x85});
        }
        if (v >= 274) {
            out.group("ci");
            out.append({1});
            out.integer(1);
        }
        if (v >= 282) {
            const std::vector<std::string> prefixes {"", "2nd ", "3rd ", "4th "};
            // list % 2 takes one off the second and fourth lists: 80, 79, 80 and 79 strings for 80
            // staves.
            for (std::size_t list = 0; list < prefixes.size(); ++list)
                stringList(out, staves - static_cast<int32_t>(list % 2), prefixes[list]);
        }
        if (v >= 285) {
            for (int k = 0; k < 4; ++k) {
                out.group("@");
                out.append({0x85});
            }
        }
        if (v >= 289) {
            out.group("f");
            out.real(1.5f);
        }
        if (v >= 291)
            ints(out, 120, 2);
        if (v >= 297) {
            out.group("cc");
            out.append({1, 1});
        }
        if (v >= 299) {
            // 79 is one less than 80 staves, but the older layout holds 38 for its 40, so the
            // count cannot be derived from staves.
            const int32_t gaps = v >= 330 ? 79 : 38;
            out.group("[" + std::to_string(gaps) + "f]");
            for (int32_t gap = 0; gap < gaps; ++gap)
                out.real(spacing(gap));
        }
        // 306 writes no heads, 307 writes 16, 308 to 350 write 48, and 351 on write 240.
        const int32_t heads = v >= 351 ? 240 : v >= 308 ? 48 : v == 307 ? 16 : 0;
        for (int32_t slot = 0; slot < heads; ++slot) {
            out.group("@");
            out.beginObject({{"CustomNoteHead", 0}, {"NSObject", 0}});
            // No picture: a nil image object in older scores, code -1 and nil data after.
            if (v >= 353) {
                out.group("i");
                out.integer(-1);
            }
            out.group("@");
            out.append({0x85});
            out.group("fiiiicc");
            out.real(100);
            // slot goes into the first integer, so each head differs from the others and a changed
            // order would show.
            for (int32_t value : {slot, 0, 0, 0})
                out.integer(value);
            out.append({0, 0});
            out.endObject();
        }
        if (v >= 309) {
            out.group("c");
            out.append({1});
        }
        if (v >= 310) {
            out.group("@");
            out.append({0x85});
        }
        if (v >= 334) {
            out.group("ccc");
            out.append({0, 1, 1});
        }
        if (v >= 340) {
            out.group("@");
            out.append({0x85});
        }
        out.endObject();
        return out.bytes();
    }

private:
    // values must hold four floats, x, y, width and height, to match the two ff pairs of the
    // nested type.
    static void rect(HandStream& out, std::initializer_list<float> values)
    {
        out.group("{_NSRect={_NSPoint=ff}{_NSSize=ff}}");
        for (float value : values)
            out.real(value);
    }

    static void ints(HandStream& out, int32_t count, int32_t value)
    {
        out.group("[" + std::to_string(count) + "i]");
        for (int32_t k = 0; k < count; ++k)
            out.integer(value);
    }

    static void floats(HandStream& out, int32_t count, float value)
    {
        out.group("[" + std::to_string(count) + "f]");
        for (int32_t k = 0; k < count; ++k)
            out.real(value);
    }

    static void nils(HandStream& out, int32_t count)
    {
        out.group("[" + std::to_string(count) + "@]");
        for (int32_t k = 0; k < count; ++k)
            out.append({0x85});
    }

    // One run of 20-byte label slots, "Staff n" after a prefix, zero-padded.
    static void labels(HandStream& out, int32_t staves, const std::string& prefix)
    {
        for (int32_t k = 0; k < staves; ++k) {
            std::string text = prefix + label(k);
            // Pads to 20 bytes and would cut a longer text; the longest here, "4th Staff 80", has
            // 12 characters and leaves 8 zeros.
            text.resize(20, '\0');
            for (char c : text)
                out.append({static_cast<uint8_t>(c)});
        }
    }

    static void stringList(HandStream& out, int32_t count, const std::string& prefix)
    {
        out.group("@");
        out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
        out.group("i");
        out.integer(count);
        for (int32_t k = 0; k < count; ++k) {
            out.group("@");
            out.beginObject({{"NSString", 1}, {"NSObject", 0}});
            out.group("+");
            const std::string text = prefix + label(k);
            // The length is in bytes and must equal what is appended after it: "Staff 1" writes 7
            // and then 7 bytes, with no closing zero.
            out.integer(static_cast<int64_t>(text.size()));
            for (char c : text)
                out.append({static_cast<uint8_t>(c)});
            out.endObject();
        }
        out.endObject();
    }
};

}  // namespace tessarel::test
