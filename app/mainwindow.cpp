// The window's commands: each runs the document's command of the same name and shows what it
// returned. Also the start (building, then the load) and the close's save.
#include "app/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include "app/accessibility.h"
#include "app/datetext.h"
#include "app/gridview.h"
#include "app/gridview_accessible.h"
#include "app/probes.h"
#include "app/qtext.h"
#include "app/watchtimer.h"
#include "app/windowfont.h"
#include "app/windowlayout.h"
#include "platform/clipboard.h"
#include "platform/iconname.h"
#include "platform/session.h"

MainWindow::MainWindow(const QString& folder, Dialogs dialogs, QWidget* parent)
    : QWidget(parent),
      dialogs_(std::move(dialogs)),
      reportDialog_([this] { return MakeReportDialog(); }),
      aboutBox_([this] { return MakeAboutBox(); })
{
    // Before the first control: a reader's objects for them are made as they are built.
    a11y::Install();
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Morvane (буксировка) - Tavrena"));
    SetIconName(*this, layout::kTitle);  // what task bars and window lists show
    // The whole program speaks in the window's font. Line edits lay out their first (empty) text
    // in the program's font before they take the window's, so a second font would be loaded for
    // nothing.
    const QFont font = WindowFont();
    QApplication::setFont(font);
    setFont(font);

    BuildControls();
    BuildMenu();
    NameControls();
    BuildUndo();

    ui_.watchTimer = new WatchTimer(this);
    ui_.watchTimer->setObjectName(QStringLiteral("watchTimer"));
    ui_.watchTimer->SetInterval(500);
    connect(ui_.watchTimer, &WatchTimer::Ticked, this, &MainWindow::OnWatchTick);
    connect(clip::Notifier(), &clip::Changes::Changed, this, &MainWindow::OnClipboardChanged);
    reoffers_.SetBridged(clip::Path() == ClipboardPath::Bridged);

    probe::WindowMade(this, pasteYieldMs_);
    FillInDialogs();

    dataDir_ = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    if (!dataDir_.endsWith(u'/')) dataDir_ += u'/';

    // Outer size 630 x 470 in the middle of the screen; the client area is what we size.
    resize(622, 443);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - 630) / 2, area.y() + (area.height() - 470) / 2);
    }

    // The first control of the focus cycle has the focus when the window first comes up.
    ui_.watchBox->setFocus(Qt::OtherFocusReason);

    SetUpAndLoadTable();
}

// The view goes before the document whose grid it shows.
MainWindow::~MainWindow() { delete ui_.fleetGrid; }

void MainWindow::SetUpAndLoadTable()
{
    firstTick_ = true;
    ui_.watchTimer->Arm();  // the first tick moves the focus
    // The views hear of the loaded table once, not once per cell.
    const GridModel::Batch batch(ui_.fleetGrid->Model());
    if (!Guarded([&] { doc_.SetUp(); })) return;

    StoredFields fields{ToCp(ui_.speedField->text()), ToCp(ui_.metaTowField->text()), ui_.metaTowBox->isChecked()};
    const QString shown = QDir::toNativeSeparators(dataDir_.endsWith(u'/') ? dataDir_.chopped(1) : dataDir_);
    const CommandResult loaded = doc_.Load(session::CorePath(dataDir_), shown.toStdString(), fields);
    ShowSpeed();
    ui_.metaTowField->setText(FromCp(fields.meta));
    ui_.metaTowBox->setChecked(fields.metaOn);
    if (!Show(loaded)) return;  // the timer stays off
    EnableTimer();
}

// ---------------------------------------------------------------------------------------------
// Helpers

void MainWindow::EnableTimer()
{
    if (!ui_.watchTimer->IsEnabled()) ui_.watchTimer->Enable();
}

void MainWindow::DisableTimer() { ui_.watchTimer->Disable(); }

void MainWindow::FocusGrid()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == ui_.fleetGrid || (focus && ui_.fleetGrid->isAncestorOf(focus))) return;
    ui_.fleetGrid->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ShowError(const QString& text) { dialogs_.error(text); }

void MainWindow::ShowMessage(const QString& text) { dialogs_.message(text); }

bool MainWindow::Show(const CommandResult& result)
{
    if (result.Failed()) ShowError(QString::fromStdString(result.error));
    if (result.beep) clip::ErrorBeep();
    if (!result.message.empty()) ShowMessage(QString::fromStdString(result.message));
    return !result.Failed() && !result.refused;
}

bool MainWindow::ShowAndTell(const CommandResult& result)
{
    if (!Show(result)) return false;
    a11y::Announce(QString::fromStdString(result.told));
    return true;
}

void MainWindow::ShowSpeed() { ui_.speedField->setText(QString::fromStdString(doc_.Speed())); }

MetaFields MainWindow::Meta() const { return {ToCp(ui_.metaTowField->text()), ui_.metaTowBox->isChecked()}; }

void MainWindow::AnnounceResult(const CommandResult& result)
{
    // The summary row carries the result for a reader; the current cell is told again.
    ui_.fleetGrid->Model()->SetSummaryNote(QStringLiteral("скорость флота ") + ui_.speedField->text());
    a11y::TellResult(ui_.fleetGrid);
    a11y::Announce(QString::fromStdString(result.told));
}

// ---------------------------------------------------------------------------------------------
// Handlers

void MainWindow::OpenAboutBox()
{
    DisableTimer();
    if (!Guarded([&] { dialogs_.about(); })) return;
    FocusGrid();
    EnableTimer();
}

void MainWindow::OnSpeedFieldEntered() { FocusGrid(); }

void MainWindow::Calculate()
{
    // Between two slices of a paste the calculation would write into rows the paste still fills.
    if (!doc_.Allows(FleetDocument::Command::Calculate)) return;
    ui_.fleetGrid->CommitEdit();
    CalculationResult result;
    {
        // The calculation makes each row current in turn: the views hear of it once.
        const GridModel::Batch batch(ui_.fleetGrid->Model());
        result = doc_.Calculate(Meta());
    }
    ShowSpeed();
    // Its undo step is closed before any box opens: a paste meanwhile is a step of its own.
    if (!Show(result)) return;
    FocusGrid();
    AnnounceResult(result);
}

void MainWindow::AddRow() { ShowAndTell(doc_.AddRow()); }

void MainWindow::DeleteLastRow() { ShowAndTell(doc_.DeleteLastRow()); }

void MainWindow::ClearCurrentRow() { ShowAndTell(doc_.ClearCurrentRow()); }

void MainWindow::ClearWholeTable()
{
    if (!doc_.Allows(FleetDocument::Command::ClearTable)) return;
    Guarded([&] {
        if (!dialogs_.confirm(QStringLiteral("Вы желаете удалисть ВСЕ из таблицы ?"))) return;
        // After OK: what the watch pasted meanwhile goes too, and comes back with one undo.
        const CommandResult result = doc_.ClearWholeTable();
        // Told after the box has gone.
        if (Show(result)) a11y::AnnounceWhenActive(this, QString::fromStdString(result.told));
    });
}

void MainWindow::SaveReport()
{
    if (!doc_.Allows(FleetDocument::Command::Report)) return;
    Guarded([&] {
        const QString path = dialogs_.saveFile();
        if (path.isEmpty()) return;
        ui_.fleetGrid->CommitEdit();
        const QString when = SystemDateTimeOf(QDateTime::currentDateTime()).Text();
        const CommandResult result = doc_.SaveReport(session::CorePath(path), ToCp(when), Meta());
        // Told once the file dialog's own changes have reached a reader.
        if (Show(result)) a11y::AnnounceWhenActive(this, QString::fromStdString(result.told), 3000);
    });
}

bool MainWindow::SaveBeforeClose(QString& failure)
{
    ui_.fleetGrid->CommitEdit();
    const SystemDateTime now = SystemDateTimeOf(QDateTime::currentDateTime());
    const std::string when = CloseDateTimeText(ToCp(now.date), ToCp(now.time), now.midnight);
    bool saved = false;
    CommandResult result = doc_.SaveAtClose(when, Meta(), saved);
    if (result.Failed()) {
        failure = QString::fromStdString(result.error);
        return false;
    }
    // A table kept as it is: the window closes all the same, and a stop tells nobody.
    if (stopping_) result.message.clear();
    return Show(result);
}

void MainWindow::KeepTableAsItIs(const std::vector<std::string>& files, const QString& closeNote)
{
    doc_.KeepTableAsItIs(files, closeNote.toStdString());
}
