// The readouts and controls of a performance as widgets: the time and
// measure counters drawn from their cell pictures, the tempo curve, the
// metronome strip and the pan pad. Each keeps a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "playback/TempoData.h"
#include "tests/document/DocumentScore.h"
#include "views/panels/CounterSmView.h"
#include "views/panels/CounterView.h"
#include "views/panels/MeasureBeatSmView.h"
#include "views/panels/MeasureBeatView.h"
#include "views/panels/MetronomeView.h"
#include "views/panels/PanView.h"
#include "views/panels/TempoView.h"
#include "views/panels/TransportController.h"

namespace tessarel {
namespace {
namespace readout_views_test {

// Showing the widget and handling its events lets the layout settle before the grab. The picture
// is kept for looking at, not compared.
void keepPicture(QWidget& widget, const std::string& file)
{
    widget.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

// Runs the event loop for a stretch of real time, so that timers can fire and delayed paints
// arrive; a single processEvents would return before they are due.
void pump(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The pixels of a cell of a readout.
QImage cellOf(QWidget& view, int x, int width)
{
    // The grab paints the widget at that moment, so a cell can be read right after a setter,
    // without waiting for a paint event.
    return view.grab().toImage().copy(x, 0, width, view.height());
}

// sendEvent delivers at once, so the effect can be checked on the next line. A release is sent
// with no button held, as Qt reports it once the button is up.
void press(QWidget& widget, QPointF at, QEvent::Type type = QEvent::MouseButtonPress)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// An event filter that counts paints; it returns false so that the view still gets every event and
// paints as usual.
struct Counting : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(ReadoutViews, CountersDrawEveryCellFromTheirPictures)
{
    // No application is made in these tests, so each first makes sure that one exists; making a
    // widget without it would abort the program.
    ASSERT_NE(QApplication::instance(), nullptr);
    QWidget frame;
    auto* layout = new QFormLayout(&frame);
    auto* time = new CounterView;
    auto* smallTime = new CounterSmView;
    auto* measure = new MeasureBeatView;
    auto* smallMeasure = new MeasureBeatSmView;
    layout->addRow(QStringLiteral("CounterView"), time);
    layout->addRow(QStringLiteral("CounterSmView"), smallTime);
    layout->addRow(QStringLiteral("MeasureBeatView"), measure);
    layout->addRow(QStringLiteral("MeasureBeatSmView"), smallMeasure);
    time->setTime(1, 15, 5.25f);
    smallTime->setTime(0, 2, 37.8f);
    measure->setMeasureBeat(42, 3.5f);
    smallMeasure->setMeasureBeat(7, 12.25f);
    EXPECT_EQ(time->text(), QStringLiteral("1:15:05.2"));
    // minutes() includes the hours: 1 hour and 15 minutes are 75.
    EXPECT_EQ(time->minutes(), 75);
    EXPECT_EQ(measure->text(), QStringLiteral("42 : 3.5"));
    // The readouts are put in a form layout and must keep their fixed sizes there, because their
    // cells lie at fixed pixel places.
    EXPECT_EQ(time->size(), QSize(80, 16));
    EXPECT_EQ(smallTime->size(), QSize(77, 12));
    EXPECT_EQ(measure->size(), QSize(102, 16));
    EXPECT_EQ(smallMeasure->size(), QSize(75, 12));
    keepPicture(frame, "readouts-counters.png");

    // The same digit looks the same in every cell of a readout.
    measure->setMeasureBeat(111, 1.1f);
    // Cells are 10 pixels wide. In 111 : 1.1 those at 16 and 26 are digits of the measure and the
    // one at 92 is the last digit of the beat; all show a 1. The one at 46 shows none and has to
    // differ.
    const QImage hundreds = cellOf(*measure, 16, 10);
    EXPECT_EQ(hundreds, cellOf(*measure, 26, 10));
    EXPECT_EQ(hundreds, cellOf(*measure, 92, 10));
    EXPECT_NE(hundreds, cellOf(*measure, 46, 10));
}

TEST(ReadoutViews, ACellWithoutADigitShowsTheBlankCellNotTheOldDigit)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    MeasureBeatView measure;
    measure.show();
    measure.setMeasureBeat(987, 1.0f);
    QApplication::processEvents();
    // The cell at 46 carries no digit, so its picture serves as the blank one to compare with.
    const QImage blank = cellOf(measure, 46, 10);
    // The hundreds cell shows the 9 of 987 here. Were it already blank, the check after the change
    // would pass without proving anything.
    ASSERT_NE(cellOf(measure, 16, 10), blank);
    // Measure 1000 on: the hundreds cell is blank, not the 9 from before.
    measure.setMeasureBeat(1234, 1.0f);
    EXPECT_EQ(cellOf(measure, 16, 10), blank);

    CounterView time;
    time.show();
    // The first cell is kept once with a 9 and once with a 0. At 10 hours it must match neither,
    // whichever of the two was drawn before, so no old digit is left standing.
    time.setTime(9, 0, 0.0f);
    QApplication::processEvents();
    const QImage nine = cellOf(time, 0, 10);
    time.setTime(10, 0, 0.0f);
    QApplication::processEvents();
    EXPECT_NE(cellOf(time, 0, 10), nine);
    time.setTime(0, 0, 0.0f);
    QApplication::processEvents();
    const QImage zero = cellOf(time, 0, 10);
    time.setTime(10, 0, 0.0f);
    QApplication::processEvents();
    EXPECT_NE(cellOf(time, 0, 10), zero);
}

TEST(ReadoutViews, MeasureDisplaysFollowTheSharedMap)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    test::DocumentScore doc({1, 2, 1, 4, 4, 4});
    MeasureBeatView measure;
    auto map = std::make_shared<std::vector<int32_t>>(std::vector<int32_t> {4, 5, 6, -1});
    measure.setPerfMap(map);
    // The caller's pointer is dropped to show that the view holds its own share of the map.
    map.reset();
    ASSERT_NE(measure.playbackMap(), nullptr);
    // The 5 comes by way of the map; the score alone has no such measure number to give for this
    // position.
    measure.calcMeasureBeatFromInScore(doc.score, 1.0);
    EXPECT_EQ(measure.text(), QStringLiteral("5 : 1.0"));
    // One number carries both parts: 30002.5 is 3 times 10000 plus 2.5. Both count from 0 and are
    // shown from 1, hence 4 : 3.5.
    measure.setMeasureAndBeat(30002.5f);
    EXPECT_EQ(measure.text(), QStringLiteral("4 : 3.5"));
    // With four beats to a measure, 5.5 is one full measure and 1.5 beats more, shown from 1 as 2
    // : 2.5.
    measure.setFloatBeatInScore(doc.score, 5.5);
    EXPECT_EQ(measure.text(), QStringLiteral("2 : 2.5"));
}

// A click on the strip becomes a tempo, which goes to the transport's field and out through its
// callback. A tempo passed in from a score only sets the centre and sends nothing back.
TEST(ReadoutViews, TheMetronomeStripPicksATempoAndTheTransportTakesIt)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    std::vector<float> sent;
    // The callback writes to sent, which is declared before the panel and so outlives it.
    TransportController panel([&sent](float tempo) { sent.push_back(tempo); });
    panel.passTempo(60.0f);
    MetronomeView& strip = *panel.metronomeView();
    EXPECT_EQ(panel.centreTempoOutlet()->text(), QStringLiteral("60"));
    EXPECT_FLOAT_EQ(strip.strip().xPos(), 150.0f);
    ASSERT_TRUE(sent.empty());

    struct Case {
        double x;
        float tempo;
        float pointer;
    };
    // The strip is centred on 60 at x 150. Clicks near the centre snap to it, so 145 gives exactly
    // 60 with the pointer at 150. At the left edge the tempo stops at 4 and the pointer at 57, not
    // at 0.
    const Case cases[] = {{120.5, 55.125f, 120.5f}, {80.0, 30.0f, 80.0f}, {0.0, 4.0f, 57.0f}, {145.0, 60.0f, 150.0f},
        {299.0, 228.0f, 299.0f}};
    for (const Case& c : cases) {
        press(strip, {c.x, 16.0});
        ASSERT_FALSE(sent.empty());
        EXPECT_FLOAT_EQ(sent.back(), c.tempo) << c.x;
        EXPECT_FLOAT_EQ(strip.strip().tempo(), c.tempo) << c.x;
        EXPECT_FLOAT_EQ(strip.strip().xPos(), c.pointer) << c.x;
        // The field shows whole numbers while the callback gets the exact tempo: 55.125 is sent
        // and 55 is shown.
        EXPECT_DOUBLE_EQ(panel.metronomeOutlet()->value(), std::round(c.tempo)) << c.x;
    }
    // Dragging does nothing.
    const std::size_t clicks = sent.size();
    press(strip, {200.0, 16.0}, QEvent::MouseMove);
    EXPECT_EQ(sent.size(), clicks);

    // A new score's tempo centres the strip; the pointer follows at once.
    panel.passTempo(100.0f);
    // The centre field takes the new tempo, and the pointer is back at 150 although the last click
    // left it at 299.
    EXPECT_EQ(panel.centreTempoOutlet()->text(), QStringLiteral("100"));
    EXPECT_FLOAT_EQ(strip.strip().xPos(), 150.0f);
    press(strip, {240.0, 16.0});
    // The scale follows the centre: with 100 in the middle, x 240 means 150, half as much again.
    EXPECT_FLOAT_EQ(sent.back(), 150.0f);
    // Back to the centre from afar.
    panel.remoteCentreTempo();
    // Centring from the transport does send a tempo, unlike passTempo, since the performance has
    // to change with it.
    EXPECT_FLOAT_EQ(sent.back(), 100.0f);
    EXPECT_FLOAT_EQ(strip.strip().xPos(), 150.0f);
    strip.changeCentreTempo(5.0f);
    // A centre of 5 is raised to 10, and the transport's field shows the raised value, not the one
    // asked for.
    EXPECT_FLOAT_EQ(strip.centreTempo(), 10.0f);
    EXPECT_EQ(panel.centreTempoOutlet()->text(), QStringLiteral("10"));
    EXPECT_FLOAT_EQ(strip.strip().xPos(), 150.0f) << "the pointer waits for the next tempo";

    // The rest sets up a typical state for the picture: a centre of 72, the pointer left of it and
    // both counters filled.
    panel.passTempo(72.0f);
    press(strip, {120.0, 16.0});
    panel.measureBeatDisplay()->setMeasureBeat(12, 3.0f);
    panel.counterDisplay()->setTime(0, 1, 24.0f);
    keepPicture(panel, "readouts-transport.png");
}

TEST(ReadoutViews, ThePanPadFillsItsFields)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    QWidget frame;
    auto* pad = new PanView;
    auto* leftRight = new QLineEdit;
    auto* frontBack = new QLineEdit;
    auto* height = new QLineEdit;
    auto* slider = new QSlider(Qt::Vertical);
    slider->setRange(0, 100);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Left-right"), leftRight);
    fields->addRow(QStringLiteral("Front-back"), frontBack);
    fields->addRow(QStringLiteral("Height"), height);
    auto* layout = new QHBoxLayout(&frame);
    layout->addWidget(pad);
    layout->addWidget(slider);
    layout->addLayout(fields);
    // The fields are filled as soon as they are handed over, before any click, which the next two
    // checks rely on.
    pad->setOutlets(leftRight, frontBack, height, slider);
    // A new pad: centred left-right at the top edge.
    EXPECT_EQ(leftRight->text(), QStringLiteral("0.50"));
    EXPECT_EQ(frontBack->text(), QStringLiteral("0.00"));

    struct Case {
        QPointF at;
        const char* leftRight;
        const char* frontBack;
    };
    // Widget points, y down: the pad's top edge is y 4 from the top.
    const Case cases[] = {{{14.0, 14.0}, "0.25", "0.25"}, {{-20.0, 24.0}, "0.00", "0.50"},
        {{90.0, 24.0}, "1.00", "0.50"}, {{24.0, 70.0}, "0.50", "1.00"}, {{24.0, -5.0}, "0.50", "0.00"}};
    for (const Case& c : cases) {
        // The pad starts 4 in from the widget's corner and is 40 wide and high. A point at 14
        // gives (14 - 4) / 40 = 0.25; points outside are held to the range, so -20 gives 0.00 and
        // 90 gives 1.00.
        press(*pad, c.at);
        EXPECT_EQ(leftRight->text(), QString::fromLatin1(c.leftRight)) << c.at.x() << " " << c.at.y();
        EXPECT_EQ(frontBack->text(), QString::fromLatin1(c.frontBack)) << c.at.x() << " " << c.at.y();
    }
    // A drag moves the knob; the release's own place does not.
    press(*pad, {34.0, 34.0}, QEvent::MouseMove);
    EXPECT_EQ(leftRight->text(), QStringLiteral("0.75"));
    // The point (4, 4) would read 0.00 in both fields if the release were taken as a position, so
    // the unchanged 0.75 shows that it is not.
    press(*pad, {4.0, 4.0}, QEvent::MouseButtonRelease);
    EXPECT_EQ(leftRight->text(), QStringLiteral("0.75"));
    EXPECT_EQ(frontBack->text(), QStringLiteral("0.75"));

    // The height slider changes neither field of the pad.
    slider->setValue(40);
    // The slider runs from 0 to 100 and the pad from 0 to 1, so 40 is a height of 0.40.
    EXPECT_EQ(height->text(), QStringLiteral("0.40"));
    EXPECT_FLOAT_EQ(pad->pad().zPos(), 0.4f);
    EXPECT_EQ(leftRight->text(), QStringLiteral("0.75"));
    EXPECT_EQ(frontBack->text(), QStringLiteral("0.75"));
    keepPicture(frame, "readouts-pan.png");
}

TempoData sampleAt(float seconds, float tempo)
{
    TempoData sample(0.0f, 0.0f, seconds);
    sample.storeTempo(tempo);
    return sample;
}

TEST(ReadoutViews, TheTempoCurveRedrawsWhenSamplesArriveOnceAFrame)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    Controller controller;
    TempoView view(controller.drawer());
    EXPECT_EQ(view.size(), QSize(2000, 240));
    std::vector<TempoData> samples;
    // The view is given the address of the vector, not a copy, so samples pushed later are there
    // for it to draw. The vector is declared first and has to stay in place while the view uses
    // it.
    view.setTempoData(&samples);
    Counting counting;
    view.installEventFilter(&counting);
    view.show();
    // The first showing paints the view by itself; that is let through here, and the count then
    // starts again from 0.
    pump(40);

    // Without news of samples the view does not redraw.
    counting.paints = 0;
    samples.push_back(sampleAt(1.0f, 60.0f));
    pump(40);
    EXPECT_EQ(counting.paints, 0);

    // A burst of samples: one redraw.
    for (int k = 0; k < 60; ++k) {
        // The samples lie two seconds apart, from 2 to 120, with tempos that climb by 4 and drop
        // back, between 60 and 148, so the curve has a shape to look at.
        samples.push_back(sampleAt(2.0f + static_cast<float>(k) * 2.0f, 60.0f + static_cast<float>(k * 4 % 90)));
        view.samplesArrived();
    }
    samples.push_back(sampleAt(130.0f, 90.0f));
    // No events are handled during the burst, so all 61 announcements come before the view can
    // paint and must end in a single redraw.
    view.samplesArrived();
    pump(60);
    EXPECT_EQ(counting.paints, 1);

    // The last sample shows as a red dot where it lies (y up from the bottom).
    const TempoData& last = samples.back();
    const QImage picture = view.grab().toImage();
    // The view draws 4 pixels to the second and turns a tempo into two thirds of its value plus
    // 10, measured up from the bottom. For 130 seconds and tempo 90 that is x 4 * 130 - 1 = 519
    // and y 240 - 70 - 1 = 169.
    const QPoint dot(static_cast<int>(4.0f * last.clockTime()) - 1, 240 - static_cast<int>(last.tempo() * 2.0f / 3.0f + 10.0f) - 1);
    const QColor colour = picture.pixelColor(dot);
    // Limits instead of an exact colour leave room for smoothed edges of the dot.
    EXPECT_GT(colour.red(), 180);
    EXPECT_LT(colour.green(), 120);
    // Only the part with the curve, to look at.
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    // At 4 pixels to the second, 560 pixels hold 140 seconds, enough for the last sample at 130.
    EXPECT_TRUE(picture.copy(0, 0, 560, 240).save(QString::fromStdString((folder / "readouts-tempo.png").string())));
}

}  // namespace readout_views_test
}  // namespace
}  // namespace tessarel
