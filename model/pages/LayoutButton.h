#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/ModelFwd.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;
struct DrawContext;

class ClassRegistry;

// A drag handle of the page layout: a rectangle on the page (points, y upwards)
// that the page view paints and hit-tests. The model places a button by the
// position it stands for, the centre of its rectangle; the toolkit never sees
// these objects, it asks them where they are.
class LayoutButton : public Archivable {
public:
    enum class Kind : int32_t {
        Spine,
        Barline,
        PageV,
        PageH,
        SystemV,
        SystemH,
        SysLabel,
        SystemShift,
        FormatSystem,
        Lock,
        Staff,
        Lyric,
        Mute,
        Solo,
    };

    explicit LayoutButton(Kind kind = Kind::Spine) : m_kind(kind) {}
    LayoutButton(Kind kind, float x, float y, float width, float height, int32_t tag = 0);

    // The fixed geometry of a kind: its size, how far left of and below the
    // position it stands for setXPos and setYPos put the rectangle (not always
    // half the size: spine and barline buttons 7 down, shift 3, format 5), and
    // the offsets a keyed archive's centre is rebuilt with.
    struct Geometry {
        float width;
        float height;
        float xOffset;
        float yOffset;
        float keyedXOffset;
        float keyedYOffset;
    };
    static const Geometry& geometryOf(Kind kind);
    // A button of the kind's standard size whose position is (x, y).
    static std::shared_ptr<LayoutButton> makeAt(Kind kind, float x, float y, int32_t tag = 0);
    // The drag handles, as against the push and toggle buttons.
    bool isDragKind() const;
    // The drag axis of a drag kind: true for those moved left and right.
    bool dragsHorizontally() const;

    Kind kind() const { return m_kind; }
    int32_t tag() const { return m_tag; }
    void setTag(int32_t tag) { m_tag = tag; }

    float x() const { return m_x; }
    float y() const { return m_y; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    // The position the button stands for: the centre of its rectangle.
    float xPos() const { return m_x + 0.5f * m_width; }
    float yPos() const { return m_y + 0.5f * m_height; }
    // The rectangle put at the position less the kind's offset (geometryOf),
    // its size unchanged.
    void setXPos(float x) { m_x = x - geometryOf(m_kind).xOffset; }
    void setYPos(float y) { m_y = y - geometryOf(m_kind).yOffset; }
    void shiftXPos(float dx) { m_x += dx; }
    // Sets the rectangle's origin.
    void moveButton(float x, float y)
    {
        m_x = x;
        m_y = y;
    }
    bool contains(float x, float y) const;
    // The button painted as a handle by its kind (no images are loaded): arrows,
    // lock, format, mute and solo toggles drawn by the drawing service
    // (drawing/score/LayoutButtonDrawing.cpp).
    // Handles draw only where the pass redraws; a held one is red, with its
    // red guide line to the edge it moves against (and a staff handle with
    // its gaps to the staves above and below).
    void drawImage(const DrawContext& context) const;
    void drawGuideLine(const DrawContext& context) const;

    // A staff gap in line distances as a held staff handle shows it ("2.5");
    // empty for 0, which is not shown.
    static std::string staffGapText(float gap);

    // The on state of a lock, mute or solo button.
    bool isOn() const { return m_on; }
    void setOn(bool on) { m_on = on; }
    // While the button is dragged or held down: drawn red, with its guide line.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    // Whether a page view shows it (buttons leave their view while a measure or
    // system is on no displayed page).
    bool isInView() const { return m_inView; }
    void setInView(bool shown) { m_inView = shown; }

    // Owners, not archived: set by whoever builds or links the button.
    Page* page() const { return m_page; }
    void setPage(Page* page) { m_page = page; }
    System* system() const { return m_system; }
    void setSystem(System* system) { m_system = system; }
    LMStaff* theStaff() const { return m_staff; }
    void setTheStaff(LMStaff* staff) { m_staff = staff; }
    MSpine* origSpine() const { return m_spine; }
    void setOrigSpine(MSpine* spine) { m_spine = spine; }

    // Typed form: the rectangle and nothing else. Keyed form: the centre
    // ("buttonMidX", "buttonMidY"), read back as the kind's standard
    // rectangle around it. Tag, state and owners are never archived: the
    // owners set them when they link what they read.
    std::string_view archiveClassName() const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The typed form's one group, named for the tools that show an archive.
    static const FieldTable<LayoutButton>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    Kind m_kind;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
    int32_t m_tag = 0;
    bool m_on = false;
    bool m_selected = false;
    bool m_inView = false;
    Page* m_page = nullptr;
    System* m_system = nullptr;
    LMStaff* m_staff = nullptr;
    MSpine* m_spine = nullptr;
};

using LayoutButtonPtr = std::shared_ptr<LayoutButton>;

}  // namespace tessarel
