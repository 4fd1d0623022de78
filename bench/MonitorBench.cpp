// The follower monitor under a busy follower: 10,000 reports (notes with their
// note-offs, missed notes, labels and group actions) recorded through the panel,
// then the visible area drawn once into an image, as the window redraws once a
// frame however many reports arrived. Should take under 20 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "network/MonitorPanel.h"
#include "network/MonitorRecording.h"
#include "platform/ManualTimers.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"

namespace {

using namespace tessarel;

constexpr int monitorBenchReports = 10000;

void monitorBenchReportsAndOneRedraw(benchmark::State& state)
{
    FontFinder fonts(FontManager::shared());
    Drawer drawer(fonts);
    for (auto _ : state) {
        ManualTimers timers;
        MonitorRecording recording([&timers] { return timers.now(); });
        const Rect area {0, 0, 1200, 500};
        recording.setFrame(area);
        recording.setVisibleRect(area);
        recording.setScrollBounds(area);
        int redraws = 0;
        recording.display = [&redraws] { ++redraws; };
        MonitorPanel panel(recording, timers);
        panel.changeLayout(1);
        for (int report = 0; report < monitorBenchReports; ++report) {
            const float time = 0.05f * static_cast<float>(report);
            switch (report % 5) {
            case 0:
                panel.addNoteToListWithTime(4800 + 100 * (report % 36), 90, time);
                break;
            case 1:
                panel.addNoteOffWithTime(4800 + 100 * ((report - 1) % 36), 0, time);
                break;
            case 2:
                panel.addMissedNoteToListWithTime({time, int32_t {report}, int32_t {60}, int32_t {64}});
                break;
            case 3:
                panel.addLabelToListWithTime("cue" + std::to_string(report), time);
                break;
            default:
                panel.addActionToList({std::string("x"), "voice" + std::to_string(report % 9), time, int32_t {0},
                    std::string("act")});
                break;
            }
        }
        // The view follows the present moment, at the end of the recording.
        const double end = recording.startX() + recording.scale() * 0.05 * monitorBenchReports;
        recording.setVisibleRect({end - 1000, 0, 1200, 500});
        QtImageCanvas canvas(Size {1200, 500});
        canvas.translate(-(end - 1000), 0);
        recording.drawRect(drawer, canvas);
        benchmark::DoNotOptimize(redraws);
    }
}
BENCHMARK(monitorBenchReportsAndOneRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
