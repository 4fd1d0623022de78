#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;
class LumoraRecordWriter;
template <class Owner>
class FieldTable;
class Page;
class Score;
struct DrawContext;

// The printed number of a page: at the bottom or top, centred or in a corner,
// the corner alternating on even and odd pages when asked.
class PageNumber : public Archivable {
public:
    enum Location : int32_t { bottomCentre = 0, topCentre = 1, bottomCorner = 2, topCorner = 3, none = 4 };
    // Score files store the visibility flag from this version on.
    static constexpr int32_t visibilityVersion = 57;

    Score* score() const { return m_score; }
    void setQVScore(Score* score) { m_score = score; }
    Page* page() const { return m_page; }
    void setThePage(Page* page) { m_page = page; }
    void setPageNumberData(int32_t location, int32_t corner, float insetX, float insetY);
    void resetPageTo(Page* page);
    void calcWidth();
    // The width another number measured, which no file keeps: a page read
    // again from its score's bytes stands as the page it copies.
    void takeWidthFrom(const PageNumber& other) { m_numWidth = other.m_numWidth; }
    bool thisPageEven() const;
    bool isVisible() const { return m_isVisible; }
    void setIsVisible(bool visible) { m_isVisible = visible; }
    int32_t pLoc() const { return m_pLoc; }
    int32_t pCorner() const { return m_pCorner; }
    // The distances from the page's edges, in points.
    float insetX() const { return m_insetX; }
    float insetY() const { return m_insetY; }
    float numWidth() const { return m_numWidth; }
    float xPos() const { return m_xPos; }
    float yPos() const { return m_yPos; }
    // The number shown: the page's index plus the score's first page number.
    int32_t displayedNumber() const;
    // The text drawn; displayed numbers past the stored three characters keep all
    // their digits here.
    std::string text() const { return std::to_string(displayedNumber()); }

    // Where the number is drawn, without drawing (0 for a location outside 0-3).
    float getXPos() const;
    float getYPos() const;
    // At getXPos, getYPos in the score's page-number font
    // (drawing/score/PageNumberDrawing.cpp).
    void drawImage(const DrawContext& context);
    // The number as a Lumora text where it is drawn; nothing when hidden or at
    // no location (interchange/score/PageNumberExport.cpp).
    void writeLMImage(LumoraRecordWriter& out) const;
    // The number drawn at one location whatever its own, the position stored.
    void drawBottomCentre(const DrawContext& context) { drawAt(context, bottomCentre); }
    void drawTopCentre(const DrawContext& context) { drawAt(context, topCentre); }
    void drawBottomCorner(const DrawContext& context) { drawAt(context, bottomCorner); }
    void drawTopCorner(const DrawContext& context) { drawAt(context, topCorner); }

    static void registerClass(ClassRegistry& registry);
    std::string_view archiveClassName() const override { return "PageNumber"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms.
    static const FieldTable<PageNumber>& archiveFields();

private:
    // Where the number stands at a location (0 outside 0-3).
    float xPosAt(int32_t location) const;
    float yPosAt(int32_t location) const;
    void drawAt(const DrawContext& context, int32_t location);
    std::array<char, 4> m_pNum {};
    int32_t m_pLoc = topCorner;
    int32_t m_pCorner = 2;
    float m_insetY = 36.0f;
    float m_insetX = 36.0f;
    float m_yPos = 0.0f;
    float m_xPos = 0.0f;
    Score* m_score = nullptr;
    Page* m_page = nullptr;
    bool m_isVisible = true;
    float m_numWidth = 0.0f;
};

}  // namespace tessarel
