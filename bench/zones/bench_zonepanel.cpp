// Start-up cost of the zone panel: building its 816 controls, what that adds to opening a window whose
// first page is another one, showing the device page the first time, and laying the panel out on a resize.
#include "Globals.h"
#include "ZoneModel.h"
#include "ZonePanel.h"

#include <QApplication>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {
// The window as it opens: the device page (with or without the panel) behind the music page.
struct Frame
{
    explicit Frame(bool withPanel)
    {
        window.resize(1109, 757);
        auto* pages = new QStackedWidget(&window);
        window.setCentralWidget(pages);
        auto* device = new QWidget(pages);
        auto* layout = new QVBoxLayout(device);
        layout->setContentsMargins(0, 0, 0, 0);
        pages->addWidget(device);
        auto* music = new QWidget(pages);
        pages->addWidget(music);
        pages->setCurrentIndex(1);
        if (withPanel) {
            panel = new ZonePanel(model, device);
            layout->addWidget(panel);
            panel->buildSlots();
            model.LoadZoneStateString(QString(128, u'1'));
        }
        this->pages = pages;
    }

    ZoneModel model;
    QMainWindow window;
    QStackedWidget* pages = nullptr;
    ZonePanel* panel = nullptr;
};

void openWindow(benchmark::State& state, bool withPanel)
{
    for (auto _ : state) {
        Frame frame(withPanel);
        frame.window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(frame.window.grab());
    }
}

void BM_OpenWindowWithoutPanel(benchmark::State& state)
{
    openWindow(state, false);
}

void BM_OpenWindowWithPanel(benchmark::State& state)
{
    openWindow(state, true);
}

void BM_BuildPanel(benchmark::State& state)
{
    for (auto _ : state) {
        ZoneModel model;
        ZonePanel panel(model);
        panel.buildSlots();
        benchmark::DoNotOptimize(panel.isBuilt());
    }
}

void BM_FirstShowOfDevicePage(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* frame = new Frame(true);
        frame->window.show();
        QApplication::processEvents();
        state.ResumeTiming();
        frame->pages->setCurrentIndex(0);
        benchmark::DoNotOptimize(frame->window.grab());
        state.PauseTiming();
        delete frame;
        state.ResumeTiming();
    }
}

void BM_LayoutOnResize(benchmark::State& state)
{
    Frame frame(true);
    frame.pages->setCurrentIndex(0);
    frame.window.show();
    QApplication::processEvents();
    bool large = false;
    for (auto _ : state) {
        large = !large;
        frame.window.resize(large ? QSize(1600, 1000) : QSize(1024, 768));
        QApplication::processEvents();
    }
}
} // namespace

BENCHMARK(BM_OpenWindowWithoutPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindowWithPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstShowOfDevicePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutOnResize)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir; // remarks are read from Setting.ini there
    setExeDir(dir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
