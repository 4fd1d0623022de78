#pragma once

#include <functional>

#include "editing/commands/Editor.h"
#include "editing/clipboard/EditorClipboard.h"
#include "interchange/Converter.h"
#include "document/playback/Player.h"

namespace tessarel {

class ScoreView;

// The text forms Copy All offers other programs: the selection's Max qlist
// lines, its performance as a Standard MIDI File and its GMN fragment. One per
// application: it holds the exporter and the performer the forms are made by.
//
// The MIDI text is a file, so its performance is built as the MIDI file export
// builds one: plain keys, programs counted from 0, each part in time order.
class ClipboardTextForms {
public:
    ClipboardTextForms();
    ClipboardTextForms(const ClipboardTextForms&) = delete;
    ClipboardTextForms& operator=(const ClipboardTextForms&) = delete;

    Converter& converter() { return m_converter; }

    // The selection's MIDI file: nothing for a list without a note.
    std::vector<std::uint8_t> midiFileOf(
        const EditorClipboard::ImageList& list, ScoreView& score, EditorClipboard& clipboard, float tempo);

    // Sets the three text makers of a window's Copy All; the tempo is the
    // window's tempo field. The score and clipboard must outlive the makers.
    void addMakersTo(EditorClipboard::FormMakers& makers, ScoreView& score, EditorClipboard& clipboard,
        std::function<float()> tempo);

private:
    Editor m_editor;
    Converter m_converter {m_editor};
    const ScoreView* m_building = nullptr;
    Player m_player;
};

}  // namespace tessarel
