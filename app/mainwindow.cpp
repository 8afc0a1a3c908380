#include "app/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/aboutbox.h"
#include "app/accessibility.h"
#include "app/bevel.h"
#include "app/controls.h"
#include "app/datetext.h"
#include "app/gridview.h"
#include "app/icons.h"
#include "app/probes.h"
#include "app/qtext.h"
#include "app/told.h"
#include "calc/fleetcalc.h"
#include "platform/clipboard.h"
#include "platform/iconname.h"
#include "platform/session.h"
#include "store/files.h"
#include "store/report.h"
#include "store/tablefiles.h"
#include "table/fleet.h"
#include "text/delayfield.h"
#include "text/numbers.h"
#include "text/product.h"

namespace {

const QString kTitle = QStringLiteral("Morvane");
constexpr QRgb kGrey = 0x808080;

const QString kMetaCaption = QStringLiteral("Значение Метатехнологии (буксировка) = ");

const QString kWatchCaption = QStringLiteral("АвтоОбработка (Clipboard)");

// "MS Sans Serif" 8 pt where it exists. Elsewhere the desktop's own sans at 8 pt, its letters set
// just close enough that the longest caption still ends before the field placed after it (the
// metatechnology field at 232, the delay field after the watch box), never so close that letters
// touch: a large desktop font is taken a pixel smaller instead. Closer spacing keeps the one
// font: a narrower face would be a second font to load.
QFont WindowFont()
{
    const auto prepare = [](QFont& font) {
        font.setPointSize(8);
        // Plain Cyrillic and Latin need no shaping; skipping it halves the cost of every text.
        font.setStyleStrategy(QFont::PreferNoShaping);
        // Fully hinted, as the system drew 8-point text: each glyph is drawn once, not once per
        // sub-pixel offset.
        font.setHintingPreference(QFont::PreferFullHinting);
    };
    QFont font(QStringLiteral("MS Sans Serif"));
    prepare(font);
    if (QFontDatabase::families().contains(font.family())) return font;
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    prepare(font);
    // The real family behind an alias such as "Sans Serif", asked once: Qt would otherwise ask
    // fontconfig to sort all fonts for the alias again for every script the window shows.
    if (const QString family = QFontInfo(font).family(); !family.isEmpty()) font.setFamily(family);
    const QStyle* style = QApplication::style();
    const int box = style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    return FitCaptions(font, {{kMetaCaption, 232 - 8 - 2}, {kWatchCaption, 248 - 80 - box - 2}});
}

// The field's ground and its text together: a dark or high-contrast desktop's light text would
// fade into the silver.
void SetBase(QWidget* w, QRgb color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, QColor(color));
    pal.setColor(QPalette::Text, Qt::black);
    w->setPalette(pal);
}

// A tool button of the bottom bar: a 16-pixel glyph, no focus (the grid keeps it).
QToolButton* MakeToolButton(QWidget* parent, const char* name, int x, const QIcon& glyph)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, 2, 23, 22);
    button->setIcon(glyph);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A panel of the bars: a fixed height, children at their pixel places.
QFrame* MakePanel(QWidget* parent, const char* name, int height, int frameStyle)
{
    auto* panel = new BarPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(frameStyle);
    panel->setFixedHeight(height);
    return panel;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Building the window

MainWindow::MainWindow(const QString& folder, Dialogs d, QWidget* parent)
    : QWidget(parent),
      reportDialog([this] { return MakeReportDialog(); }),
      aboutBox([this] { return MakeAboutBox(); }),
      dialogs(std::move(d))
{
    // Before the first control: a reader's objects for them are made as they are built.
    a11y::Install();
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Morvane (буксировка) - Tavrena"));
    SetIconName(*this, kTitle);  // what task bars and window lists show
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

    watchTimer = new WatchTimer(this);
    watchTimer->setObjectName(QStringLiteral("watchTimer"));
    watchTimer->SetInterval(500);
    connect(watchTimer, &WatchTimer::Ticked, this, &MainWindow::OnWatchTick);
    connect(clip::Notifier(), &clip::Changes::Changed, this, &MainWindow::OnClipboardChanged);
    reoffers_.SetBridged(clip::Path() == ClipboardPath::Bridged);

    probe::WindowMade(this, pasteYieldMs);

    if (!dialogs.error) dialogs.error = [this](const QString& text) { QMessageBox::critical(this, kTitle, text); };
    if (!dialogs.message)
        dialogs.message = [this](const QString& text) {
            QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, this);
            box.exec();
        };
    if (!dialogs.confirm)
        dialogs.confirm = [this](const QString& text) {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"), text,
                            QMessageBox::Ok | QMessageBox::Cancel, this);
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Cancel);
            return box.exec() == QMessageBox::Ok;
        };
    if (!dialogs.saveFile)
        dialogs.saveFile = [this]() -> QString {
            if (!lastReportFile_.isEmpty()) reportDialog->selectFile(lastReportFile_);
            if (reportDialog->exec() != QDialog::Accepted || reportDialog->selectedFiles().isEmpty()) return {};
            lastReportFile_ = reportDialog->selectedFiles().constFirst();
            return lastReportFile_;
        };
    if (!dialogs.about) dialogs.about = [this] { aboutBox->ShowAbout(); };

    dataDir = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    if (!dataDir.endsWith(u'/')) dataDir += u'/';

    // Outer size 630 x 470 in the middle of the screen; the client area is what we size.
    resize(622, 443);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - 630) / 2, area.y() + (area.height() - 470) / 2);
    }

    // The first control of the focus cycle has the focus when the window first comes up.
    watchBox->setFocus(Qt::OtherFocusReason);

    SetUpAndLoadTable();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Bottom bar.
    bottomBar = MakePanel(this, "bottomBar", 26, QFrame::WinPanel | QFrame::Sunken);

    aboutButton = MakeToolButton(bottomBar, "aboutButton", 16, icons::AboutGlyph());
    calculateButton = MakeToolButton(bottomBar, "calculateButton", 48, icons::CalculatorGlyph());
    calculateButton->setToolTip(QStringLiteral("Расчет"));

    watchBox = new QCheckBox(kWatchCaption, bottomBar);
    watchBox->setObjectName(QStringLiteral("watchBox"));
    watchBox->setGeometry(80, 5, 169, 17);

    watchDelay = new DelaySpinBox(bottomBar);
    watchDelay->setObjectName(QStringLiteral("watchDelay"));
    watchDelay->setGeometry(248, 2, 57, 22);
    watchDelay->minValue = kDelayMin;
    watchDelay->maxValue = kDelayMax;
    watchDelay->SetValue(kDelayBlank);
    watchDelay->setToolTip(QStringLiteral("Таймер (задержка)"));
    SetBase(watchDelay, kSilver);
    {
        // Disabled while the watch runs: the classic dark grey of disabled text, readable on silver.
        QPalette pal = watchDelay->palette();
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(kGrey));
        watchDelay->setPalette(pal);
    }

    copyrightLabel = new QLabel(FromCp(product::kCopyright), bottomBar);
    copyrightLabel->setObjectName(QStringLiteral("copyrightLabel"));
    copyrightLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        QPalette pal = copyrightLabel->palette();
        pal.setColor(QPalette::WindowText, QColor(kGrey));
        copyrightLabel->setPalette(pal);
    }
    bottomBar->installEventFilter(this);  // copyrightLabel keeps to the right edge

    // The notebook with its one page.
    notebook = new QTabWidget(this);
    notebook->setObjectName(QStringLiteral("notebook"));
    notebook->setFocusPolicy(Qt::NoFocus);
    notebook->tabBar()->setFocusPolicy(Qt::NoFocus);
    calculationPage = new QWidget;
    calculationPage->setObjectName(QStringLiteral("calculationPage"));
    notebook->addTab(calculationPage, QStringLiteral("Расчет"));

    auto* page = new QVBoxLayout(calculationPage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    metaBar = MakePanel(calculationPage, "metaBar", 25, QFrame::WinPanel | QFrame::Sunken);
    metaTowLabel = MakeLabel(metaBar, "metaTowLabel", kMetaCaption, 8, 6);
    metaTowLabel->adjustSize();
    // Line edits made empty and given their text afterwards lay it out once, in the window font.
    metaTowField = new QLineEdit(metaBar);
    metaTowField->setText(QStringLiteral("1"));
    metaTowField->setObjectName(QStringLiteral("metaTowField"));
    metaTowField->setGeometry(232, 2, 57, 21);
    SetBase(metaTowField, kSilver);
    metaTowBox = new QCheckBox(QStringLiteral("Есть МетаТехнлогия"), metaBar);
    metaTowBox->setObjectName(QStringLiteral("metaTowBox"));
    metaTowBox->setGeometry(304, 4, 209, 17);

    fleetBox = new EtchedGroupBox(QStringLiteral("Гипотетический флот : "), calculationPage);
    fleetBox->setObjectName(QStringLiteral("fleetBox"));
    auto* group = new QVBoxLayout(fleetBox);
    group->setContentsMargins(2, 2, 2, 2);
    group->setSpacing(0);

    fleetGrid = new GridView(fleetBox);
    fleetGrid->setObjectName(QStringLiteral("fleetGrid"));

    speedBar = MakePanel(fleetBox, "speedBar", 25, QFrame::Box | QFrame::Raised);
    speedLabel = MakeLabel(speedBar, "speedLabel", QStringLiteral("Скорость = "), 8, 6);
    speedLabel->adjustSize();
    speedField = new QLineEdit(speedBar);
    speedField->setText(QStringLiteral("0.000"));
    speedField->setObjectName(QStringLiteral("speedField"));
    speedField->setGeometry(72, 2, 137, 21);
    speedField->setReadOnly(true);
    SetBase(speedField, kSilver);
    // The field never holds the focus, so nothing in it may look selected (see eventFilter).
    speedField->setContextMenuPolicy(Qt::NoContextMenu);
    speedField->installEventFilter(this);

    group->addWidget(fleetGrid, 1);
    group->addWidget(speedBar);
    page->addWidget(metaBar);
    page->addWidget(fleetBox, 1);
    outer->addWidget(notebook, 1);
    outer->addWidget(bottomBar);

    // Focus cycle: watchBox, watchDelay, fleetGrid, speedField, metaTowField, metaTowBox.
    setTabOrder(watchBox, watchDelay);
    setTabOrder(watchDelay, fleetGrid);
    setTabOrder(fleetGrid, speedField);
    setTabOrder(speedField, metaTowField);
    setTabOrder(metaTowField, metaTowBox);

    connect(aboutButton, &QToolButton::clicked, this, &MainWindow::OpenAboutBox);
    connect(calculateButton, &QToolButton::clicked, this, &MainWindow::Calculate);
    connect(watchBox, &QCheckBox::clicked, this, &MainWindow::OnWatchToggled);
    connect(watchDelay, &DelaySpinBox::Entered, this, &MainWindow::OnDelayEntered);
    connect(watchDelay, &DelaySpinBox::Exited, this, &MainWindow::OnDelayLeft);

    // A row that the user removes while a paste waits for the window must not get the next cells.
    connect(fleetGrid->Model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int) {
                if (pasting_ && pasteRow_ >= 1 && first <= pasteRow_ - 1) pasteRowLost_ = true;
            });
}

AboutBox* MainWindow::MakeAboutBox()
{
    auto* box = new AboutBox(this);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->SetDataFolder(dataDir);
    return box;
}

QFileDialog* MainWindow::MakeReportDialog()
{
    auto* sd = new QFileDialog(this);
    sd->setObjectName(QStringLiteral("reportDialog"));
    sd->setOption(QFileDialog::DontUseNativeDialog);
    sd->setAcceptMode(QFileDialog::AcceptSave);
    sd->setFileMode(QFileDialog::AnyFile);
    sd->setDefaultSuffix(QStringLiteral("TXT"));
    sd->setNameFilters({QStringLiteral("Текстовые файлы (*.TXT)"), QStringLiteral("Все файлы (*)")});
    sd->setSizeGripEnabled(true);
    sd->setDirectory(dataDir);
    return sd;
}

void MainWindow::BuildMenu()
{
    tableMenu = new QMenu(this);
    tableMenu->setObjectName(QStringLiteral("tableMenu"));

    auto item = [this](const char* name, const QString& caption, const QKeySequence& key,
                       void (MainWindow::*handler)()) {
        QAction* a = AddGridKey(name, {key}, [this, handler] { (this->*handler)(); });
        a->setText(caption);
        tableMenu->addAction(a);
        return a;
    };
    auto separator = [this](const char* name) {
        QAction* a = tableMenu->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    addRowAction =
        item("addRowAction", QStringLiteral("Добавить строку"), QKeySequence(Qt::Key_F5), &MainWindow::AddRow);
    pasteAction = item("pasteAction", QStringLiteral("Вставить информацию из Clipboard (из Vexar)"),
                       QKeySequence(Qt::SHIFT | Qt::Key_F5), &MainWindow::Paste);
    clearRowAction = item("clearRowAction", QStringLiteral("Очистить строку"), QKeySequence(Qt::Key_F3),
                          &MainWindow::ClearCurrentRow);
    deleteLastRowAction = item("deleteLastRowAction", QStringLiteral("Удалить ПОСЛЕДНЮЮ строку"),
                               QKeySequence(Qt::Key_F8), &MainWindow::DeleteLastRow);
    reportSeparator = separator("reportSeparator");
    reportAction =
        item("reportAction", QStringLiteral("Результат - в текст файл."), QKeySequence(), &MainWindow::SaveReport);
    clearTableSeparator = separator("clearTableSeparator");
    clearTableAction = item("clearTableAction", QStringLiteral("Очистить ВСЮ таблицу"),
                            QKeySequence(Qt::CTRL | Qt::Key_F8), &MainWindow::ClearWholeTable);

    fleetGrid->SetPopupMenu(tableMenu);

    // Not items of the menu: keys of the grid and its cell editor, like the menu's own.
    calculateKeyAction = AddGridKey("calculateKeyAction", {Qt::Key_F9}, [this] { Calculate(); });
    aboutKeyAction = AddGridKey("aboutKeyAction", {Qt::Key_F1}, [this] { OpenAboutBox(); });
    menuKeyAction =
        AddGridKey("menuKeyAction", {Qt::SHIFT | Qt::Key_F10}, [this] { fleetGrid->OpenPopupAtCurrentCell(); });
}

QAction* MainWindow::AddGridKey(const char* name, const QList<QKeySequence>& keys, const std::function<void()>& run)
{
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(keys);
    // The keys belong to the grid: they act while it or its cell editor has the focus.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    fleetGrid->addAction(a);
    connect(a, &QAction::triggered, this, run);
    return a;
}

void MainWindow::NameControls()
{
    // The labels tell what their fields are, for Alt keys as for readers.
    metaTowLabel->setBuddy(metaTowField);
    speedLabel->setBuddy(speedField);
    // It hands the focus to the grid at once: only the grid's focus is true.
    a11y::NeverFocused(speedField);
    // The page and the box round the table only hold it: the table says its own name.
    for (QStackedWidget* stack : notebook->findChildren<QStackedWidget*>()) a11y::LayoutOnly(stack);
    a11y::LayoutOnly(calculationPage);
    a11y::LayoutOnly(fleetBox);
    a11y::WhenReaderListens(this, [this] {
        // The tool buttons by what they do; the key is what a reader adds.
        a11y::Name(aboutButton, QStringLiteral("О программе"), QStringLiteral("F1"));
        a11y::Name(calculateButton, QStringLiteral("Расчет"), QStringLiteral("F9"));
        a11y::Name(watchDelay, QStringLiteral("Таймер (задержка), мс"));
        a11y::Name(copyrightLabel, copyrightLabel->text());
        a11y::Name(notebook, QStringLiteral("Расчет"));
        a11y::Label(metaTowLabel, metaTowField, QStringLiteral("Значение Метатехнологии (буксировка)"));
        a11y::Label(speedLabel, speedField, QStringLiteral("Скорость флота"));
        a11y::Name(fleetBox, QStringLiteral("Гипотетический флот"));
        a11y::NameMenu(tableMenu, QStringLiteral("Меню таблицы"));
        a11y::Name(fleetGrid, QStringLiteral("Гипотетический флот"),
                   QStringLiteral("F5 добавить строку, F3 очистить строку, F8 удалить последнюю, F9 расчет"));
    });
}

void MainWindow::AnnounceResult()
{
    // The summary row carries the result for a reader; the current cell is told again.
    fleetGrid->Model()->SetSummaryNote(QStringLiteral("скорость флота ") + speedField->text());
    a11y::TellResult(fleetGrid);
    a11y::Announce(told::Calculated(speedField->text()));
}

void MainWindow::SetUpAndLoadTable()
{
    firstTick = true;
    watchTimer->Arm();  // the first tick moves the focus
    // The views hear of the loaded table once, not once per cell.
    const GridModel::Batch batch(fleetGrid->Model());
    if (!Guarded([&] {
            SetupFleetTable(Grid());
            Grid().Editing = true;
        }))
        return;

    StoredFields fields = Fields();
    QString failure;
    try {
        LoadSettingsAndColumns(StoreDir(), Grid(), fields, unreadFiles_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The settings are read before the columns, so they stand even when a column file failed.
    speedField->setText(FromCp(fields.speed));
    metaTowField->setText(FromCp(fields.meta));
    metaTowBox->setChecked(fields.metaOn);
    if (!failure.isEmpty()) {
        ShowError(failure);
        if (!unreadFiles_.empty()) ShowMessage(KeptTableText(false));
        return;  // the timer stays off
    }
    EnableTimer();
}

QString MainWindow::KeptTableText(bool atClose) const
{
    QStringList names;
    for (const std::string& name : unreadFiles_) names << QString::fromStdString(name);
    const QString folder = QDir::toNativeSeparators(dataDir.endsWith(u'/') ? dataDir.chopped(1) : dataDir);
    if (atClose)
        return QStringLiteral(
                   "Таблица не сохранена: при запуске не удалось прочитать %1.\n"
                   "Файлы таблицы в папке\n%2\nоставлены такими, какими были; ничего из "
                   "таблицы не потеряно.")
            .arg(names.join(QStringLiteral(", ")), folder);
    return QStringLiteral(
               "Таблица прочитана не полностью (не прочитаны: %1).\n"
               "Пока программа открыта, файлы таблицы в папке\n%2\nне перезаписываются: ни "
               "расчет, ни закрытие окна их не изменят, и таблица останется в них такой, какой "
               "была.\nЧтобы работать с ней, закройте программу, сделайте файлы доступными и "
               "запустите программу снова.")
        .arg(names.join(QStringLiteral(", ")), folder);
}

// ---------------------------------------------------------------------------------------------
// Helpers

CellGrid& MainWindow::Grid() { return fleetGrid->Grid(); }

std::string MainWindow::StoreDir() const { return session::CorePath(dataDir); }

void MainWindow::EnableTimer()
{
    if (!watchTimer->IsEnabled()) watchTimer->Enable();
}

void MainWindow::DisableTimer() { watchTimer->Disable(); }

void MainWindow::FocusGrid()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == fleetGrid || (focus && fleetGrid->isAncestorOf(focus))) return;
    fleetGrid->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ShowError(const QString& text) { dialogs.error(text); }

void MainWindow::ShowMessage(const QString& text) { dialogs.message(text); }

StoredFields MainWindow::Fields() const
{
    return StoredFields{ToCp(speedField->text()), ToCp(metaTowField->text()), metaTowBox->isChecked()};
}

QString MainWindow::DateTimeText(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    return ShortDateText(locale, when.date()) + u' ' + LongTimeText(locale, when.time());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == speedField && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        OnSpeedFieldEntered();
        // The field does not see the focus come: a line edit selects its text on Tab.
        speedField->deselect();
        return true;
    }
    if (watched == speedField &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        return true;  // a click gives the grid the focus (FocusIn above); no drag selects
    }
    if (watched == bottomBar && event->type() == QEvent::Resize) {
        const int inset = bottomBar->frameWidth();
        copyrightLabel->setGeometry(bottomBar->width() - inset - 221, inset, 221, bottomBar->height() - 2 * inset);
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Handlers

void MainWindow::OpenAboutBox()
{
    DisableTimer();
    if (!Guarded([&] { dialogs.about(); })) return;
    FocusGrid();
    EnableTimer();
}

void MainWindow::OnSpeedFieldEntered() { FocusGrid(); }

void MainWindow::Calculate()
{
    fleetGrid->CommitEdit();
    const UndoStep step(this, QStringLiteral("расчет"));
    speedField->setText(QStringLiteral("0.000"));
    FleetTotals totals;
    if (!Guarded([&] {
            // The calculation makes each row current in turn: the views hear of it once.
            const GridModel::Batch batch(fleetGrid->Model());
            totals = CalculateFleet(Grid(), ToCp(metaTowField->text()), metaTowBox->isChecked());
        }))
        return;
    speedField->setText(FromCp(FixedText(totals.F, 3)));
    const StoredFields fields = Fields();
    // After a load that left files unread, nothing is written (the player was told at the load).
    if (!Guarded([&] { SaveAfterCalculation(StoreDir(), Grid(), fields, unreadFiles_); })) return;
    FocusGrid();
    Grid().SetRow(Grid().RowCount() - 1);
    AnnounceResult();
}

void MainWindow::AddRow()
{
    const UndoStep step(this, QStringLiteral("добавление строки"));
    if (Guarded([&] { ::AddRow(Grid()); }) && !pasting_) a11y::Announce(told::RowAdded(Grid()));
}

void MainWindow::DeleteLastRow()
{
    const UndoStep step(this, QStringLiteral("удаление последней строки"));
    const QString done = told::LastRowDeleted(Grid());
    if (Guarded([&] { ::DeleteLastRow(Grid()); })) a11y::Announce(done);
}

void MainWindow::ClearCurrentRow()
{
    const UndoStep step(this, QStringLiteral("очистка строки"));
    if (Guarded([&] { ::ClearCurrentRow(Grid()); }) && !pasting_) a11y::Announce(told::RowCleared(Grid().Row()));
}

void MainWindow::ClearWholeTable()
{
    Guarded([&] {
        if (!dialogs.confirm(QStringLiteral("Вы желаете удалисть ВСЕ из таблицы ?"))) return;
        const UndoStep step(
            this, QStringLiteral("очистка таблицы"));  // after OK: what the watch pasted meanwhile comes back too
        ::ClearWholeTable(Grid());
        a11y::AnnounceWhenActive(this, told::TableCleared());  // after the box has gone
    });
}

void MainWindow::SaveReport()
{
    Guarded([&] {
        const QString path = dialogs.saveFile();
        if (path.isEmpty()) return;
        fleetGrid->CommitEdit();
        const UndoStep step(this, QStringLiteral("заполнение пустых ячеек отчета"));
        FillBlankCells(Grid());
        const ReportInfo info{ToCp(DateTimeText(QDateTime::currentDateTime())), ToCp(metaTowField->text()),
                              metaTowBox->isChecked()};
        const std::string report = BuildReport(Grid(), info);
        WriteFileAtomic(session::CorePath(path), report);
        a11y::AnnounceWhenActive(this, told::ReportSaved(path), 3000);
    });
}

bool MainWindow::SaveBeforeClose()
{
    fleetGrid->CommitEdit();
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QTime time = now.time();
    const bool midnight = time.hour() == 0 && time.minute() == 0 && time.second() == 0;
    const std::string when =
        CloseDateTimeText(ToCp(ShortDateText(locale, now.date())), ToCp(LongTimeText(locale, time)), midnight);
    const StoredFields fields = Fields();
    bool saved = false;
    if (!Guarded([&] { saved = SaveAtClose(StoreDir(), Grid(), fields, when, unreadFiles_); })) return false;
    // The files the load left unread stay as they are; the window closes all the same.
    if (!saved) ShowMessage(KeptTableText(true));
    return true;
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    SetIconName(*this, kTitle);  // now that the native window exists
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!SaveBeforeClose()) {
        event->ignore();
        return;
    }
    closed_ = true;
    DisableTimer();
    event->accept();
}
