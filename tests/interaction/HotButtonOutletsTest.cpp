// The controller's hot-button outlets: which names are its own, the code
// each carries, and holding a panel's button under its name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "interaction/window/HotButtonOutlets.h"
#include "interaction/window/HotButtons.h"

namespace tessarel {
namespace {
namespace hot_button_outlets_test {

struct Light : HotButtonLight {
    bool on = false;
    bool isOn() const override { return on; }
    void setOn(bool lit) override { on = lit; }
};

TEST(HotButtonOutlets, TheControllersRangesAndTheSlurAreItsOutlets)
{
    struct Case {
        int32_t code;
        bool outlet;
    };
    // The ends of each range and the codes just outside them; 12 and 13 are
    // the on-screen keyboard's own buttons.
    for (const Case& row : std::vector<Case> {{0, true}, {11, true}, {12, false}, {13, false}, {14, true},
             {21, true}, {22, false}, {24, false}, {25, true}, {29, true}, {30, false}, {33, false}, {34, true},
             {129, true}, {132, true}, {134, true}, {135, false}, {238, false}, {239, true}, {240, false},
             {319, false}, {320, true}, {323, true}, {324, false}, {399, false}, {400, true}, {402, true},
             {403, false}, {404, false}, {405, true}, {406, false}, {-1, false}}) {
        const std::optional<std::string> name = HotButtonOutlets::outletName(row.code);
        EXPECT_EQ(name.has_value(), row.outlet) << row.code;
        if (name) {
            EXPECT_EQ(*name, "hotButton" + std::to_string(row.code));
            EXPECT_EQ(HotButtonOutlets::codeOfOutlet(*name), row.code);
        } else {
            EXPECT_FALSE(HotButtonOutlets::codeOfOutlet("hotButton" + std::to_string(row.code))) << row.code;
        }
    }
    EXPECT_EQ(HotButtonOutlets::codeOfOutlet("slurHotButton"), 0);
    // 12 + 8 + 5 + 101 + 1 + 4 + 3 + 1 numbered, and the slur's.
    EXPECT_EQ(HotButtonOutlets::outletCount(), 136);
    for (const char* name : {"hotButton", "hotButton00", "hotButton011", "hotButtonX", "hotButton1000",
             "HotButton5", "hotButton5 ", "slurHotButton2", ""})
        EXPECT_FALSE(HotButtonOutlets::codeOfOutlet(name)) << name;
}

TEST(HotButtonOutlets, APanelsButtonIsHeldUnderItsName)
{
    HotButtons hot;
    HotButtonOutlets& outlets = hot.outlets();
    EXPECT_EQ(outlets.outlet("hotButton60"), nullptr) << "before its panel was made";
    auto heads = std::make_shared<Light>();
    EXPECT_TRUE(outlets.connect("hotButton60", heads));
    EXPECT_EQ(outlets.outlet("hotButton60"), heads);
    auto slur = std::make_shared<Light>();
    EXPECT_TRUE(outlets.connect("slurHotButton", slur));
    EXPECT_EQ(outlets.outlet("slurHotButton"), slur);
    // Another panel's button is not the controller's to hold.
    EXPECT_FALSE(outlets.connect("hotButton12", std::make_shared<Light>()));
    EXPECT_EQ(outlets.outlet("hotButton12"), nullptr);
    // A panel made again replaces its button.
    auto again = std::make_shared<Light>();
    outlets.connect("hotButton60", again);
    EXPECT_EQ(outlets.outlet("hotButton60"), again);
    EXPECT_EQ(outlets.connectedCount(), 2);
    // Holding never arms: the slur stays armed, nothing is lit.
    EXPECT_EQ(hot.hotButton(), 0);
    EXPECT_FALSE(heads->on || slur->on || again->on);
}

}  // namespace hot_button_outlets_test
}  // namespace
}  // namespace tessarel
