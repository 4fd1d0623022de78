#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/core/LMImage.h"

namespace tessarel {

struct DrawContext;


// One letter of French lute tablature (routine code 280): the letter names the
// fret (a the open string, b the first fret ...), its staff line the course.
// A pitched letter (type 2) plays its key, so that a lute part sounds and can
// be re-lettered onto a neighbouring course. Courses 0 (highest) to 5 lie at
// steps 10, 8 ... 0; the bass courses (course 6) at steps -3, below the staff.
class LMLute : public LMImage {
public:
    static constexpr int32_t luteCode = RoutineCode::LuteChar;
    // Type: no pitch, a sign that is no fretted note, a pitched letter.
    static constexpr int32_t noPitchType = 0;
    static constexpr int32_t signType = 1;
    static constexpr int32_t pitchedType = 2;
    static constexpr int32_t bassCourseSteps = -3;
    static constexpr int32_t lowestKey = 36;
    static constexpr int32_t highestKey = 78;
    // The first file version that carries the duration.
    static constexpr int32_t firstVersionWithDuration = 59;
    // Duration given to letters of files written before it.
    static constexpr float oldFileDuration = 0.5f;

    static std::shared_ptr<LMLute> create();
    LMLute();

    // The letter byte of a fret (0-15, 20-27; 12-15 the four bass courses);
    // nothing for other values.
    static std::optional<uint8_t> letterForFret(int32_t fret);

    // ---- Letter, type and pitch ----
    // The letter as a one-byte Mac OS Roman text; 0 when empty.
    uint8_t luteChar() const { return m_luteChar[0]; }
    // From the fret table; a fret outside it keeps the letter.
    void setCharacter(int32_t fret);
    // The byte itself; the duration and the type start again at 0.
    void setChar(uint8_t byte);
    // Fret 20 and above: a sign without pitch; courses 0-6: a pitched letter with
    // the tuning's pitch of course and fret; other courses: no pitch.
    void setTypeAndPitch(int32_t course, int32_t fret);
    // Stores both as given (the other two-integer setter takes course and fret).
    void setTypeAndPitchValues(int32_t type, int32_t pitch)
    {
        m_type = type;
        m_pitch = pitch;
    }
    // The letter, type, pitch and steps of a key (clamped to 36-78) through the
    // controller's lute tuning.
    void setFromKeyNum(int32_t key);
    // Moves the letter to the next lower / higher course keeping its pitch, when
    // the fret there lies in 0-11.
    void shiftLower();
    void shiftHigher();

    int32_t luteType() const { return m_type; }
    int32_t lutePitch() const { return m_pitch; }
    int32_t keyNote() const { return m_pitch; }
    int32_t accidental() const { return 0; }
    int32_t tuningValue() const { return 0; }
    float noteDuration() const { return m_noteDuration; }
    float midiDuration() const { return m_noteDuration; }
    void setQVDuration(float duration) { m_noteDuration = duration; }

    // ---- Geometry ----
    void setx1(float x) override;
    void sety1(float y) override;
    void adjustToNewPoint(const Point& point) override;
    void calcValuesInMove() override { calcOffsets(); }
    // Recounts the steps from y1.
    void calcOffsets() override;
    void adjustToStaff() override;
    Rect getEraseRect() const override;

    // ---- Drawing (drawing/score/LMLuteDrawing.cpp) ----
    // The letter in the free serif font at 0.6 x the point size, through the
    // documented byte map of lutePrintedText.
    void drawImage(const DrawContext& context) override;

    // ---- Copy and archive ----
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMLute"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMLute>& archiveFields();

private:
    // Sets the letter from a fret and moves it to steps, when the fret lies in 0-11.
    bool moveToCourse(int32_t course, int32_t stepChange);

    // The letter and its terminating zero, as archived.
    std::array<uint8_t, 2> m_luteChar {0, 0};
    int32_t m_type = noPitchType;
    int32_t m_pitch = 0;
    float m_noteDuration = 0.0f;
};

// The Unicode character of a Mac OS Roman byte, as UTF-8 (bytes below 128 are
// ASCII; 0 gives the empty text).
std::string macRomanToUtf8(uint8_t byte);

// What a lute letter byte prints as in the free font that stands in for the
// outside "Tablature" font:
// - 97-108 'a'-'l' (frets 0-11 and the first bass course): the letters themselves;
// - 65 'A', 140 and 129 (the second, third and fourth bass courses): the
//   diapason letters "/a", "//a" and "///a" of French tablature;
// - every other byte (the further signs 188, 234, 167, 235, 182, 230, 160 and 196
//   among them): its Mac OS Roman character.
std::string lutePrintedText(uint8_t byte);

}  // namespace tessarel
