#pragma once

namespace tessarel {

// The program's floating panels the shell opens, closes and remembers across
// runs. The window side builds each one; the controller only knows them by
// this name.
enum class ShellPanel {
    Keyboard,
    LyricPanel,
    MidiSetup,
    Preferences,
    CommandList,
    CopyTypes,
    TextLibrary,
    GmnPanel,
    PanicPanel,
    Overview,
    MidiRecorder,
    Extraction,
    DocSize,
    Spacing,
    MidiPorts,
    AudioUnits,
    ExtendedNotes,
    ImageLibrary,
    FontPanel,
    ColourPanel,
    Transport,
    NetworkPorts,
    FollowerTransport,
    InfoPanel,
    // The object-information panel of the selected objects.
    ImageInfo,
    ErrorCheck,
    // The part clean-up panel: which note of each chord stays, and the voice
    // and staff-transfer commands.
    PartCleanup,
    // The tuplet calculator: a tuplet nested in another as one, handed to the
    // score's tuplet entry or formed over the selection.
    TupletPanel,
    // The tablature entry panels: dulcimer, guitar and lute.
    DulcimerPanel,
    GuitarPanel,
    LutePanel,
    // The meter map: meters imposed on ranges of measures; it comes with the
    // staff spacing panel.
    MeterMap,
    // The Lumora tools on the legacy notes of an imported Lumora score.
    LumoraPanel,
    // The panels acting on the selection: fermatas, symbols, glissandi and
    // the selection filter.
    FermataPanel,
    SymbolPanel,
    GlissandoPanel,
    FilterPanel,
    // The qlist panel: what the Max texts take and how they write times.
    QListPanel,
    // The velocity editor: the selected notes' velocities as a graph.
    VelocityPanel,
    // The sound library: the sampler modules' reverb and sound banks (the
    // instrument chains have the Audio Units panel).
    SoundLibrary,
    // The follower message editor: the texts an outside score follower reads
    // for the selected notes and rests.
    FollowerMessages,
    // The follower monitor: what an outside score follower reports, as it
    // reports it.
    FollowerMonitor,
    // The tuplet editor: a main ratio and nested runs built over the
    // selection's notes, chords and rests.
    TupletEditor,
    // The entry panels of numbered and early notation.
    CypherPanel,
    AncientPanel,
    // The spatial-score panel: the main score's proportional-time switch and
    // the paste by the spatial beat grid.
    SpatialScore,
    // The performance options: pedal release depths of the selection, the
    // dynamics' velocities and the performed ornaments.
    PedalControlPanel,
};

// Where the panels live: the window side registers a maker for each panel it
// has and answers for them. A panel that was never made does not exist and
// counts as closed; showing a panel without a maker does nothing.
class PanelHost {
public:
    virtual ~PanelHost() = default;
    // Whether the panel has been made (a panel is made on its first showing).
    virtual bool panelExists(ShellPanel panel) const = 0;
    virtual bool isPanelVisible(ShellPanel panel) const = 0;
    // Makes the panel when needed and brings it to the front; false when the
    // program has no such panel (yet).
    virtual bool showPanel(ShellPanel panel) = 0;
    virtual void hidePanel(ShellPanel panel) = 0;
    // Makes the panel when needed without showing it; false when the program
    // has no such panel.
    virtual bool loadPanel(ShellPanel) { return false; }
};

}  // namespace tessarel
