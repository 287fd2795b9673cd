// A class session's server for bench/class_session.py: it listens on loopback, takes the
// students' answers and, once the last expected one is in, draws every mark as the teacher's
// window does (on a picture of the page's size), then tells when that mark stood and what the
// server used. Not a test.
//   kivo_class_bench_server STUDENTS
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "backends/qt/class_server.h"
#include "core/class_predictions.h"
#include "gfx/bitmap.h"
#include "gfx/surface.h"

namespace {

long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int expected = argc > 1 ? std::atoi(argv[1]) : 1;
    qtui::ClassServer server({"central-limit", -2.0, 2.0});
    const quint16 port = server.Start(QHostAddress::LocalHost, 0);
    if (port == 0) return 1;
    std::printf("%u %s\n", unsigned(port), server.Session().Code().c_str());
    std::fflush(stdout);
    gfx::Bitmap picture(1024, 700, gfx::RGB(192, 192, 192));
    gfx::Surface dc(picture, {1024, 700});
    core::ClassLayout l;
    l.prediction.scale = {40, -2.0, 4.0 / 960.0, 40, 1000};
    l.prediction.markTop = l.prediction.spreadY = 430;
    l.prediction.markBottom = 630;
    l.bandTop = 330;
    l.bandBottom = 426;
    l.studentColour = gfx::RGB(255, 0, 0);
    l.classColour = gfx::RGB(255, 255, 255);
    const double cpuAtStart = CpuSeconds();
    QObject::connect(&server, &qtui::ClassServer::Changed, [&] {
        // As the teacher's window: the counts as answers come, every mark once the last is in.
        if (server.Session().Answered() < expected) return;
        QElapsedTimer t;
        t.start();
        const auto marks = core::DrawClassPredictions(dc, l, server.Session().Answers());
        const double drawMs = double(t.nsecsElapsed()) / 1e6;
        // The time of the last answer's own step: the session's check and every mark drawn.
        // The clock the client reads too (CLOCK_MONOTONIC), so that it can take the time from
        // its last answer to this mark.
        const double at = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        std::printf("marks %zu draw_ms %.3f mark_at %.6f cpu_s %.3f peak_kb %ld\n", marks.size(), drawMs, at,
                    CpuSeconds() - cpuAtStart, PeakKilobytes());
        std::fflush(stdout);
    });
    return app.exec();
}
