// A window for pingwatch's check (bench/pingwatch-check): titled "Ping probe", it prints
// "shown <window id>" once on show and, for each line "stall <ms>" on stdin, keeps its thread
// busy that long and then prints "stalled <ms>".
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ping probe"));
    window.resize(200, 100);
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        std::printf("shown 0x%llx\n", static_cast<unsigned long long>(window.winId()));
        std::fflush(stdout);
    });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (!line.startsWith("stall ")) continue;
            const int ms = line.mid(6).toInt();
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < ms) QThread::usleep(1000);  // the thread answers nothing
            std::printf("stalled %d\n", ms);
            std::fflush(stdout);
        }
    });
    return QApplication::exec();
}
