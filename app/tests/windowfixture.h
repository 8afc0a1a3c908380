// A window of the widget tests over its own empty program folder, with dialogs that note what
// they were asked, and the clipboard and pixel helpers its tests share.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/mainwindow.h"
#include "app/qtext.h"
#include "app/tests/windowparts.h"
#include "table/cellgrid.h"

// What the window's dialogs were asked; the answers the test gives.
struct Seen {
    QStringList errors;
    QStringList messages;
    QStringList confirms;
    bool confirmAnswer = true;
    bool closeUnsavedAnswer = false;  // after a failed save at close: keep the window
    QString saveAnswer;
    int abouts = 0;
    std::function<void()> onAbout;
};

inline MainWindow::Dialogs Hooks(Seen& seen)
{
    MainWindow::Dialogs d;
    d.error = [&seen](const QString& t) { seen.errors << t; };
    d.message = [&seen](const QString& t) { seen.messages << t; };
    d.confirm = [&seen](const QString& t) {
        seen.confirms << t;
        return seen.confirmAnswer;
    };
    d.closeUnsaved = [&seen](const QString& t) {
        seen.errors << t;
        return seen.closeUnsavedAnswer;
    };
    d.saveFile = [&seen] { return seen.saveAnswer; };
    d.about = [&seen] {
        ++seen.abouts;
        if (seen.onAbout) seen.onAbout();
    };
    return d;
}

// A window over its own empty program folder.
struct Fixture {
    QTemporaryDir dir;
    Seen seen;
    std::unique_ptr<MainWindow> window;

    MainWindow& Make(MainWindow::Dialogs dialogs)
    {
        window = std::make_unique<MainWindow>(dir.path() + "/", std::move(dialogs));
        return *window;
    }
    MainWindow& Make() { return Make(Hooks(seen)); }
    MainWindow& Shown()
    {
        Make();
        ShowActive(*window);
        return *window;
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    QByteArray Read(const QString& name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    CellGrid& Grid() { return Inside(*window).Grid(); }
    QString Cell(int col, int row) { return FromCp(Grid().Cell(col, row)); }
    void SetRow(int row, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c) Grid().SetCell(c + 1, row, ToCp(cells[c]));
    }
};

inline void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

inline QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

inline QWidget* Focus() { return QApplication::focusWidget(); }

// Pixels of an image close to a colour (each channel within the tolerance).
inline int CountNear(const QImage& image, QColor colour, int tolerance = 12)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                 std::abs(c.blue() - colour.blue()) <= tolerance;
        }
    return n;
}

inline const QString kHeader = QStringLiteral("GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE");

inline QString Lines(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }
