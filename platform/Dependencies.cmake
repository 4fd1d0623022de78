# Libraries of tessarel_platform beyond the C++ standard library.
# Keyed archives: libplist.
pkg_check_modules(LIBPLIST REQUIRED IMPORTED_TARGET libplist-2.0)
target_link_libraries(tessarel_platform PUBLIC PkgConfig::LIBPLIST)
# Font lookup and glyph outlines: fontconfig and FreeType, kept out of every header.
# Compiled against, not linked: they and the XML, PNG and Brotli libraries they bring
# are loaded by the first font configuration (FontconfigCalls, FreeTypeCalls), which a
# converting tool reads on a thread of its own.
pkg_check_modules(FREETYPE2 REQUIRED freetype2)
pkg_check_modules(FONTCONFIG REQUIRED fontconfig)
target_include_directories(tessarel_platform PRIVATE ${FREETYPE2_INCLUDE_DIRS} ${FONTCONFIG_INCLUDE_DIRS})
target_compile_options(tessarel_platform PRIVATE ${FREETYPE2_CFLAGS_OTHER} ${FONTCONFIG_CFLAGS_OTHER})
# PDF documents and EPS pictures: cairo's PDF and PostScript surfaces over FreeType faces, kept out of every header.
# Compiled against, not linked: cairo and the X11 libraries it brings are loaded by the
# first EPS picture or cairo-written PDF (CairoCalls); the program's own PDF writer needs none.
pkg_check_modules(CAIRO REQUIRED cairo cairo-ft cairo-pdf cairo-ps)
target_include_directories(tessarel_platform PRIVATE ${CAIRO_INCLUDE_DIRS})
target_compile_options(tessarel_platform PRIVATE ${CAIRO_CFLAGS_OTHER})
# The program's own PDF writer: HarfBuzz's subsetter for the embedded fonts, zlib for the streams.
# HarfBuzz is compiled against, not linked: it and the GLib, Graphite and PCRE libraries it
# brings are loaded by the first PDF font (HarfBuzzCalls), or beside a converter's reading.
pkg_check_modules(HARFBUZZ_SUBSET REQUIRED harfbuzz harfbuzz-subset)
target_include_directories(tessarel_platform PRIVATE ${HARFBUZZ_SUBSET_INCLUDE_DIRS})
target_compile_options(tessarel_platform PRIVATE ${HARFBUZZ_SUBSET_CFLAGS_OTHER})
pkg_check_modules(PDF_ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(tessarel_platform PRIVATE PkgConfig::PDF_ZLIB)
# Compressed MusicXML (a zip container): libzip, kept out of every header; compiled
# against, loaded by the first compressed file (ZipCalls), as it brings the
# cryptography, bzip2 and lzma libraries to every start.
pkg_check_modules(LIBZIP REQUIRED libzip)
target_include_directories(tessarel_platform PRIVATE ${LIBZIP_INCLUDE_DIRS})
target_compile_options(tessarel_platform PRIVATE ${LIBZIP_CFLAGS_OTHER})
# MIDI in and out: RtMidi over the ALSA sequencer and JACK, kept out of every header.
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
target_link_libraries(tessarel_platform PRIVATE PkgConfig::RTMIDI)
# JACK itself, asked when an output's new connection holds (JackGraphWatch).
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)
target_link_libraries(tessarel_platform PRIVATE PkgConfig::JACK)
# Sound (platform/audio): FluidSynth samplers, libsndfile and libsamplerate for sound
# files, FFmpeg's AAC encoder and MPEG-4 muxer for recordings, RtAudio for the output
# device; all kept out of every header.
pkg_check_modules(FLUIDSYNTH REQUIRED fluidsynth)
pkg_check_modules(SNDFILE REQUIRED sndfile)
pkg_check_modules(SAMPLERATE REQUIRED samplerate)
pkg_check_modules(FFMPEG_AAC REQUIRED libavcodec libavformat libavutil)
pkg_check_modules(RTAUDIO REQUIRED IMPORTED_TARGET rtaudio)
target_link_libraries(tessarel_platform PRIVATE PkgConfig::RTAUDIO)
# FluidSynth, libsndfile and libsamplerate are compiled against but not linked: with
# what they bring (SDL, PulseAudio, JACK, GLib, the FLAC, Vorbis, Opus and MPEG codecs)
# they were most of what the loader mapped at every start of every tool. The samplers
# and sound files load them on first use (FluidSynthCalls, SoundFileCalls).
target_include_directories(tessarel_platform PRIVATE
  ${FLUIDSYNTH_INCLUDE_DIRS} ${SNDFILE_INCLUDE_DIRS} ${SAMPLERATE_INCLUDE_DIRS})
target_compile_options(tessarel_platform PRIVATE
  ${FLUIDSYNTH_CFLAGS_OTHER} ${SNDFILE_CFLAGS_OTHER} ${SAMPLERATE_CFLAGS_OTHER})
# FFmpeg is compiled against but not linked: the AAC writer loads it on its first
# recording, since its libraries and the hundred they bring would cost every start.
target_include_directories(tessarel_platform PRIVATE ${FFMPEG_AAC_INCLUDE_DIRS})
target_compile_options(tessarel_platform PRIVATE ${FFMPEG_AAC_CFLAGS_OTHER})
target_link_libraries(tessarel_platform PRIVATE ${CMAKE_DL_LIBS})
# Instrument and effect chains (platform/lv2): LV2 plugins through lilv, kept out of every
# header; compiled against, loaded by the first world of plugins (LilvCalls), so that a
# start does not load it and serd, sord and sratom.
pkg_check_modules(LILV REQUIRED lilv-0)
target_include_directories(tessarel_platform PRIVATE ${LILV_INCLUDE_DIRS})
target_compile_options(tessarel_platform PRIVATE ${LILV_CFLAGS_OTHER})
# OSC messages and bundles to other programs: liblo, kept out of every header; compiled
# against, loaded by the first OSC address (OscCalls).
pkg_check_modules(LIBLO REQUIRED liblo)
target_include_directories(tessarel_platform PRIVATE ${LIBLO_INCLUDE_DIRS})
target_compile_options(tessarel_platform PRIVATE ${LIBLO_CFLAGS_OTHER})
# PDF and EPS pictures drawn as vectors: poppler's Qt 6 binding, linked only into the Qt
# back ends (platform/qt) below and kept out of every header.
pkg_check_modules(POPPLER_QT6 REQUIRED IMPORTED_TARGET poppler-qt6)
