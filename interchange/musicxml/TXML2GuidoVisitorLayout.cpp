// The MusicXML import's page, system and staff layout, breaks, staff
// visibility and the page and justification of credits.
#include "interchange/musicxml/TXML2GuidoVisitor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <pugixml.hpp>

namespace tessarel {

namespace {

std::string layoutParameter(const char* name, double tenths, double pointsPerTenth)
{
    return std::string(name) + "=\"" + std::to_string(TXML2GuidoVisitor::convertTenthsToPT(tenths, pointsPerTenth))
        + "pt\"";
}

} // namespace

double TXML2GuidoVisitor::pointsPerTenth(double millimeters, double tenths)
{
    if (!(millimeters > 0) || !(tenths > 0))
        return defaultPointsPerTenth;
    const double points = millimeters / tenths * 72.0 / 25.4;
    // A staff is forty tenths high: one of 2 to 96 points is a staff a page can show.
    if (!(points * 40.0 >= 2.0 && points * 40.0 <= 96.0))
        return defaultPointsPerTenth;
    return points;
}

long TXML2GuidoVisitor::convertTenthsToPT(double tenths, double pointsPerTenth)
{
    const auto points = static_cast<float>(tenths * pointsPerTenth);
    return std::lround(points);
}

void TXML2GuidoVisitor::visitPageLayout(const MxmlNode& layout)
{
    addTag("pageFormat");
    const double width = layout.childDouble("page-width", -1);
    const double height = layout.childDouble("page-height", -1);
    if (!fInPrint) {
        m_pageHeight = height > 0 ? height * fPointsPerTenth : -1.0;
        const double top = layout.child("page-margins").childDouble("top-margin", -1);
        m_pageTopMargin = top >= 0 ? top * fPointsPerTenth : -1.0;
    }
    if (width != -1)
        addParam(newGuidoParam(layoutParameter("w", width, fPointsPerTenth), false));
    if (height != -1)
        addParam(newGuidoParam(layoutParameter("h", height, fPointsPerTenth), false));
    // Margins may come for odd and even pages; the first set is taken.
    const MxmlNode margins = layout.child("page-margins");
    const struct {
        const char* element;
        const char* name;
    } sides[] = {{"left-margin", "lm"}, {"top-margin", "tm"}, {"right-margin", "rm"}, {"bottom-margin", "bm"}};
    for (const auto& side : sides) {
        const double value = margins.childDouble(side.element, -1);
        if (value != -1)
            addParam(newGuidoParam(layoutParameter(side.name, value, fPointsPerTenth), false));
    }
}

void TXML2GuidoVisitor::visitSystemLayout(const MxmlNode& layout)
{
    addTag(fInPrint ? "systemMargins" : "defaultSystemMargins");
    const MxmlNode margins = layout.child("system-margins");
    const double left = margins.childDouble("left-margin", -1);
    const double right = margins.childDouble("right-margin", -1);
    const double distance = layout.childDouble("system-distance", -1);
    const double topDistance = layout.childDouble("top-system-distance", -1);
    if (!fInPrint)
        m_topSystemDistance = topDistance >= 0 ? topDistance * fPointsPerTenth : -1.0;
    if (left != -1)
        addParam(newGuidoParam(layoutParameter("lm", left, fPointsPerTenth), false));
    if (right != -1)
        addParam(newGuidoParam(layoutParameter("rm", right, fPointsPerTenth), false));
    // The first system goes down clear of the credits: no system stands above
    // it for a system distance to count from.
    if (fInPrint && m_firstSystemClear >= 0) {
        addParam(newGuidoParam("sysDist=\"" + std::to_string(std::lround(m_firstSystemClear)) + "pt\"", false));
        return;
    }
    if (distance != -1)
        addParam(newGuidoParam(layoutParameter("sysDist", distance, fPointsPerTenth), false));
    // Inside a print the top distance goes by the system distance's name.
    if (topDistance != -1)
        addParam(newGuidoParam(layoutParameter(fInPrint ? "sysDist" : "topSysDist", topDistance, fPointsPerTenth), false));
}

double TXML2GuidoVisitor::firstSystemDistanceClearOfCredits(double fileDistance) const
{
    if (m_pageHeight <= 0 || m_pageTopMargin < 0)
        return -1.0;
    // The importer counts a distance the file does not give as none.
    const double distance = std::max(0.0, fileDistance);
    const double staffTop = m_pageHeight - m_pageTopMargin - distance;
    // Over the staff stand its tempo, the words above it and the slurs over
    // its high notes: four spaces.
    const double room = 40.0 * fPointsPerTenth;
    double highest = staffTop;
    for (const CreditBand& band : m_firstPageCredits)
        if (band.bottom > m_pageHeight / 2)
            highest = std::min(highest, band.bottom - room);
    // A page whose credits would take more than an eighth of it keeps the
    // file's place for the rest of its systems' sake.
    const double lowered = std::min(staffTop - highest, m_pageHeight / 8);
    return lowered > 0.5 ? distance + lowered : -1.0;
}

void TXML2GuidoVisitor::visitStaffLayout(const MxmlNode& layout)
{
    const double distance = layout.childDouble("staff-distance", -1);
    if (fInPrint) {
        // A print's layout names a staff of its part (the first when it names
        // none), and a piano's print gives one for each of its staves: each
        // sequence takes the one of its own staff, which the tag names by
        // naming no number.
        const long number = std::clamp(layout.intAttribute("number", 1), 0L, long {TScanVisitor::maximumStaffNumber});
        const bool ownStaff = fCurrentPartSummary == nullptr || fCurrentPartSummary->countStaves() < 2
                                  ? number == 1
                                  : fCurrentPartSummary->getStaffNum(static_cast<int>(number)) == fVoiceStaff;
        if (!ownStaff)
            return;
        addTag("staffLayout");
        if (distance != -1)
            addParam(newGuidoParam(layoutParameter("staffDist", distance, fPointsPerTenth), false));
        return;
    }
    addTag("defaultStaffLayout");
    if (distance == -1)
        return;
    std::string text = layoutParameter("staffDist", distance, fPointsPerTenth);
    if (layout.hasAttribute("number"))
        text = "number=\"" + std::to_string(layout.intAttribute("number", 0)) + "\", " + text;
    addParam(newGuidoParam(text, false));
}

void TXML2GuidoVisitor::visitPrint(const MxmlNode& print)
{
    if (print.attribute("new-page") == "yes") {
        addTag("newPage");
        addTag("newSystem");
    }
    if (print.attribute("new-system") == "yes")
        addTag("newSystem");
    fInPrint = true;
    if (const MxmlNode layout = print.child("page-layout"))
        visitPageLayout(layout);
    if (const MxmlNode layout = print.child("system-layout"))
        visitSystemLayout(layout);
    for (const MxmlNode& layout : print.children("staff-layout"))
        visitStaffLayout(layout);
    fInPrint = false;
}

void TXML2GuidoVisitor::visitStaffDetails(const MxmlNode& details)
{
    // The GMN tag counts from its sequence's staff (1 is the sequence's
    // own): each staff's frame says it of itself, once, in the first voice
    // on it, wherever the part stands in the score.
    const long number = std::clamp(details.intAttribute("number", -1), -1L, long {TScanVisitor::maximumStaffNumber});
    if (fCurrentPartSummary == nullptr || fStaffVoiceIndex != 0 ||
        fCurrentPartSummary->getStaffNum(static_cast<int>(number)) != fVoiceStaff)
        return;
    addTag(details.attribute("print-object") == "no" ? "staffOff" : "staffOn");
    addParam(newGuidoParam(1L, false));
}

namespace {

bool isDigit(unsigned char c)
{
    return std::isdigit(c) != 0;
}

bool isPageNumberCredit(const MxmlNode& credit, long page)
{
    for (const MxmlNode& type : credit.children("credit-type"))
        if (type.text() == "page number")
            return true;
    const auto words = credit.children("credit-words");
    if (words.size() != 1 || credit.child("credit-image"))
        return false;
    std::string text = words.front().text();
    std::erase_if(text, [](unsigned char c) { return std::isspace(c) != 0; });
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), isDigit))
        return false;
    return std::strtol(text.c_str(), nullptr, 10) == page;
}

} // namespace

void TXML2GuidoVisitor::visitCredit(const MxmlNode& credit)
{
    const std::string page = credit.attribute("page");
    fPageNum = page.empty() ? 1 : std::strtol(page.c_str(), nullptr, 10);
    // Every page of the score numbers itself: a credit that is only its page's
    // number (as exporters write page numbers, ours among them) would stand
    // beside that number.
    if (isPageNumberCredit(credit, fPageNum))
        return;
    fCreditJustify = "left";
    // Each line's alignment, read with its words, holds for the lines after
    // it that give none.
    for (const MxmlNode& words : credit.children("credit-words"))
        visitPageWords(words);
}

// A file that sets no text on its pages gives its title and composer only as
// the work's data, and the first page would show neither. They are set as
// exporters set such credits: the title centred, hung from the middle of the
// top margin, the composer against the right margin below it. Without a page
// layout the page is not known here, and the GMN title and composer tags place
// them on the page the score gets.
void TXML2GuidoVisitor::visitWorkTitles(const MxmlNode& score)
{
    std::string title = score.childText("movement-title");
    if (title.empty())
        title = score.child("work").childText("work-title");
    std::string composer;
    for (const MxmlNode& creator : score.child("identification").children("creator"))
        if (creator.attribute("type") == "composer" && composer.empty())
            composer = creator.text();
    // The rights line, as exporters set it: the first, in the bottom margin.
    const std::string rights = score.child("identification").childText("rights");
    const MxmlNode layout = score.child("defaults").child("page-layout");
    const double width = layout.childDouble("page-width", -1);
    const double height = layout.childDouble("page-height", -1);
    if (width <= 0 || height <= 0) {
        for (const auto& [tag, text] : {std::pair {"title", &title}, std::pair {"composer", &composer}})
            if (!text->empty()) {
                addTag(tag);
                addParam(newGuidoParam(checkString(*text), true));
            }
        return;
    }
    const MxmlNode margins = layout.child("page-margins");
    const double inch = 72.0 / fPointsPerTenth;
    const double top = height - std::max(0.0, margins.childDouble("top-margin", inch)) / 2.0;
    const double right = width - std::max(0.0, margins.childDouble("right-margin", inch));
    pugi::xml_document made;
    const auto credit = [&made](const std::string& text, double x, double y, const char* justify, const char* size) {
        if (text.empty())
            return;
        pugi::xml_node words = made.append_child("credit").append_child("credit-words");
        words.append_attribute("default-x") = std::lround(x);
        words.append_attribute("default-y") = std::lround(y);
        words.append_attribute("justify") = justify;
        words.append_attribute("valign") = "top";
        words.append_attribute("font-size") = size;
        words.text().set(text.c_str());
    };
    credit(title, width / 2.0, top, "center", "24");
    credit(composer, right, top - inch / 2.0, "right", "12");
    credit(rights, width / 2.0, std::max(0.0, margins.childDouble("bottom-margin", inch)) / 2.0, "center", "9");
    for (const pugi::xml_node each : made.children("credit"))
        visitCredit(MxmlNode(each.internal_object()));
}

} // namespace tessarel
