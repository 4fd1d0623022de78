#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>

namespace {

// Fonts and glyph runs need a GUI application object; one lives for the whole run.
class QtTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_platform_qt";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_application;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

} // namespace
