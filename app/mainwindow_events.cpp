// The window's events: the speed field that hands the focus to the grid, the copyright label that
// keeps to the bottom bar's right edge, the native window's icon name, and the close: a failed save
// may close without saving, a stop from the system always ends the program.
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>

#include "app/mainwindow.h"
#include "app/watchtimer.h"
#include "app/windowlayout.h"
#include "platform/iconname.h"

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_.speedField && FilterSpeedField(event)) return true;
    if (watched == ui_.bottomBar && event->type() == QEvent::Resize) PlaceCopyright();
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::FilterSpeedField(QEvent* event)
{
    switch (event->type()) {
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
            OnSpeedFieldEntered();
            // The field does not see the focus come: a line edit selects its text on Tab.
            ui_.speedField->deselect();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: return true;  // a click gives the grid the focus (FocusIn); no drag selects
        default: return false;
    }
}

void MainWindow::PlaceCopyright()
{
    const int inset = ui_.bottomBar->frameWidth();
    ui_.copyrightLabel->setGeometry(ui_.bottomBar->width() - inset - 221, inset, 221,
                                    ui_.bottomBar->height() - 2 * inset);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    SetIconName(*this, layout::kTitle);  // now that the native window exists
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (QString failure; !SaveBeforeClose(failure) && !CloseUnsaved(failure)) {
        event->ignore();
        return;
    }
    closed_ = true;
    DisableTimer();
    event->accept();
}

bool MainWindow::CloseUnsaved(const QString& failure)
{
    if (stopping_) {
        // The session is ending: a box would only hold it up, and nobody may be there to answer.
        std::fprintf(stderr, "wMorvane: the table was not saved: %s\n", failure.toUtf8().constData());
        return true;
    }
    return dialogs_.closeUnsaved(failure);
}

bool MainWindow::CloseForStop()
{
    stopping_ = true;
    close();
    stopping_ = false;
    return true;
}
