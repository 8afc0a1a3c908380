// The window on Qt's own Wayland platform, under a real compositor started before the
// application object: Weston, which offers no data-control, so Qt's clipboard serves and sees
// copies only while the window has the focus; and sway, where the data-control clipboard serves.
#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "app/mainwindow.h"
#include "app/tests/windowparts.h"
#include "platform/clipboard_backend.h"
#include "platform/tests/compositor.h"
#include "platform/wayland/clipboard_wayland.h"

namespace {
Compositor::Kind kind = Compositor::Weston;
}

class WaylandWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland")); }

    // Switching the watch on tells the player once that it sees copies only while the window has
    // the focus; where the compositor lets us watch without the focus, nothing is said.
    void theWatchsLimitIsToldOnce()
    {
        QTemporaryDir dir;
        QStringList messages, errors;
        MainWindow::Dialogs dialogs;
        dialogs.message = [&messages](const QString& t) { messages << t; };
        dialogs.error = [&errors](const QString& t) { errors << t; };
        MainWindow window(dir.path() + "/", dialogs);
        window.show();
        for (int i = 0; i < 3; ++i) {
            Parts(window).watchBox->click();  // on
            Parts(window).watchBox->click();  // off
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        if (kind == Compositor::Sway) {
            QVERIFY(dynamic_cast<clip::DataControlClipboard*>(clip::InstalledBackend()) != nullptr);
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
            return;
        }
        QCOMPARE(messages.size(), 1);
        QVERIFY2(
            messages[0].contains(QStringLiteral("АвтоОбработка")) && messages[0].contains(QStringLiteral("активно")),
            qPrintable(messages[0]));
    }
};

// wayland_window_test weston|sway [QtTest options]
int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "sway") kind = Compositor::Sway;
    Compositor compositor(kind);
    const QString why = compositor.Start();
    if (!why.isEmpty()) {
        std::fprintf(stderr, "FAIL: the compositor cannot run here: %s\n", qPrintable(why));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "wayland");
    QApplication app(argc, argv);
    if (kind == Compositor::Sway) {
        auto board = clip::DataControlClipboard::Connect();
        if (!board) {
            std::fputs("FAIL: sway offers no data-control manager\n", stderr);
            return 1;
        }
        board->Start();
        clip::InstallBackend(std::move(board));
    }
    WaylandWindowTest test;
    QStringList args = app.arguments();
    if (args.size() > 1) args.removeAt(1);
    const int rc = QTest::qExec(&test, args);
    clip::InstallBackend(nullptr);
    return rc;
}

#include "wayland_window_test.moc"
