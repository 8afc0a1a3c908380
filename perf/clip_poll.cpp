// The polling floor of the clipboard watch: a 55 ms timer that asks the clipboard on every tick
// whether it offers text, with no window and no cache. Runs until it is stopped, or for the
// number of seconds given as its argument.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    unsigned ticks = 0, offered = 0;
    QTimer poll;
    poll.setInterval(55);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++ticks;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasText()) ++offered;
    });
    poll.start();
    if (argc > 1) QTimer::singleShot(static_cast<int>(std::atof(argv[1]) * 1000), &app, &QCoreApplication::quit);
    const int rc = app.exec();
    std::fprintf(stderr, "clip_poll: %u ticks, %u with text\n", ticks, offered);
    return rc;
}
