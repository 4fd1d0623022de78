#pragma once

namespace tessarel {

// The music fonts a score can be drawn in, by their index in the preferences (0-14).
// Score objects pick geometry by the index and the drawing picks its glyph tables, so
// both sides share this one list; the indexes are stored in preferences and files.
namespace MusicFontIndex {
inline constexpr int Sonata = 0;
inline constexpr int Veyrand = 1;
inline constexpr int Petrucci = 2;
inline constexpr int EngraverFontSet = 3;
inline constexpr int Jazz = 4;
inline constexpr int Maestro = 5;
inline constexpr int MaestroWide = 6;
inline constexpr int Opus = 7;
inline constexpr int Inkpen2 = 8;
inline constexpr int Swing = 9;
inline constexpr int SonataStd = 10;
inline constexpr int Veyrand6 = 11;
inline constexpr int BroadwayCopyist = 12;
inline constexpr int Vienna = 13;
inline constexpr int Bravura = 14;
inline constexpr int Count = 15;
// The font of a fresh preference set, and the one that places stems for output
// that draws nothing.
inline constexpr int Default = Veyrand;
} // namespace MusicFontIndex

} // namespace tessarel
