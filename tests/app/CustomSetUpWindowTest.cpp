// The set-up dialog's custom staff set-up through the controller: Customize...
// brings the custom page forward, its confirm goes back to the main page with
// both schemes custom.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>

#include "app/QVApp.h"
#include "platform/DefaultsStore.h"
#include "settings/SetupController.h"
#include "views/SetupDialog.h"

namespace tessarel {
namespace {
namespace custom_set_up_window_test {

TEST(CustomSetUpWindow, CustomizeShowsTheCustomPageAndItsConfirmReadsIt)
{
    int argc = 1;
    char name[] = "tessarelpro";
    char* argv[] = {name, nullptr};
    QVApp app(argc, argv);
    app.setDefaultsStore(std::make_unique<DefaultsStore>());
    SetupDialog& dialog = app.setupDialog();
    dialog.show();
    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);
    auto* customize = dialog.findChild<QPushButton*>(QStringLiteral("customizeScore"));
    auto* confirm = dialog.findChild<QPushButton*>(QStringLiteral("setCustomSystem"));
    ASSERT_NE(customize, nullptr);
    ASSERT_NE(confirm, nullptr);

    customize->click();
    EXPECT_EQ(tabs->currentIndex(), 1);
    confirm->click();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(dialog.setup().barlineType(), 5);
    EXPECT_EQ(dialog.setup().braceType(), 5);
}

}  // namespace custom_set_up_window_test
}  // namespace
}  // namespace tessarel
