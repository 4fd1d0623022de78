#pragma once

#include <cstdint>
#include <memory>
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

    Kind kind() const { return m_kind; }
    int32_t tag() const { return m_tag; }

    float x() const { return m_x; }
    float y() const { return m_y; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    // The position the button stands for.
    float xPos() const { return m_x + 0.5f * m_width; }
    float yPos() const { return m_y + 0.5f * m_height; }
    void setXPos(float x) { m_x = x - 0.5f * m_width; }
    void setYPos(float y) { m_y = y - 0.5f * m_height; }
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
    void drawImage(const DrawContext& context) const;

    // The on state of a lock button.
    bool isOn() const { return m_on; }
    void setOn(bool on) { m_on = on; }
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

    std::string_view archiveClassName() const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms.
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
    bool m_inView = false;
    Page* m_page = nullptr;
    System* m_system = nullptr;
    LMStaff* m_staff = nullptr;
    MSpine* m_spine = nullptr;
};

using LayoutButtonPtr = std::shared_ptr<LayoutButton>;

}  // namespace tessarel
