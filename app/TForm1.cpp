#include "app/TForm1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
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
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/about.h"
#include "app/bevel.h"
#include "app/datetext.h"
#include "app/icons.h"
#include "app/kvStringGrid.h"
#include "app/probes.h"
#include "app/qtext.h"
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
constexpr QRgb kSilver = 0xC0C0C0;
constexpr QRgb kGrey = 0x808080;

const QString kMetaCaption = QStringLiteral("Значение Метатехнологии (буксировка) = ");

// "MS Sans Serif" 8 pt where it exists. Elsewhere the desktop's own sans at 8 pt, its letters set
// just close enough that the longest caption still ends before the field placed after it (Edit2
// at 232). Closer spacing keeps the one font: a narrower face would be a second font to load.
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
    const int room = 232 - 8 - 2;
    const int width = QFontMetrics(font).horizontalAdvance(kMetaCaption);
    if (width > room) font.setLetterSpacing(QFont::PercentageSpacing, std::max(50, 100 * room / width));
    return font;
}

void SetBase(QWidget* w, QRgb color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, QColor(color));
    w->setPalette(pal);
}

QLabel* MakeLabel(const QString& text, QWidget* parent, const char* name, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(x, y);
    return label;
}

// A panel of the bars: a fixed height, children at their pixel places.
QFrame* MakePanel(QWidget* parent, const char* name, int height, int frameStyle)
{
    auto* panel = new TPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(frameStyle);
    panel->setFixedHeight(height);
    return panel;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Building the window

TForm1::TForm1(const QString& programDir, Dialogs d, QWidget* parent)
    : QWidget(parent),
      SD1([this] { return MakeSaveDialog(); }),
      AboutBox([this] { return MakeAboutBox(); }),
      dialogs(std::move(d))
{
    setObjectName(QStringLiteral("Form1"));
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

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &TTimer::timeout, this, &TForm1::Timer1Timer);
    connect(clip::Notifier(), &clip::Changes::Changed, this, &TForm1::ClipboardChanged);
    reoffers_.SetPath(clip::Path());

    probe::WindowMade(this, PasteYieldMs);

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
            if (!lastReportFile_.isEmpty()) SD1->selectFile(lastReportFile_);
            if (SD1->exec() != QDialog::Accepted || SD1->selectedFiles().isEmpty()) return {};
            lastReportFile_ = SD1->selectedFiles().constFirst();
            return lastReportFile_;
        };
    if (!dialogs.about) dialogs.about = [this] { AboutBox->ShowAbout(); };

    ProgramDir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    if (!ProgramDir.endsWith(u'/')) ProgramDir += u'/';

    // Outer size 630 x 470 in the middle of the screen; the client area is what we size.
    resize(622, 443);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - 630) / 2, area.y() + (area.height() - 470) / 2);
    }

    // The first control of the focus cycle has the focus when the window first comes up.
    CheckBox1->setFocus(Qt::OtherFocusReason);

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::BuildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Bottom bar.
    Panel1 = MakePanel(this, "Panel1", 26, QFrame::WinPanel | QFrame::Sunken);

    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(16, 2, 23, 22);
    SpeedButton1->setIcon(icons::AboutGlyph());
    SpeedButton1->setIconSize(QSize(16, 16));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);

    SB1 = new QToolButton(Panel1);
    SB1->setObjectName(QStringLiteral("SB1"));
    SB1->setGeometry(48, 2, 23, 22);
    SB1->setIcon(icons::CalculatorGlyph());
    SB1->setIconSize(QSize(16, 16));
    SB1->setFocusPolicy(Qt::NoFocus);
    SB1->setToolTip(QStringLiteral("Расчет"));

    CheckBox1 = new QCheckBox(QStringLiteral("АвтоОбработка (Clipboard)"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(80, 5, 169, 17);

    SpinEdit1 = new TSpinEdit(Panel1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(248, 2, 57, 22);
    SpinEdit1->MinValue = kDelayMin;
    SpinEdit1->MaxValue = kDelayMax;
    SpinEdit1->SetValue(kDelayBlank);
    SpinEdit1->setToolTip(QStringLiteral("Таймер (задержка)"));
    SetBase(SpinEdit1, kSilver);
    {
        // Disabled while the watch runs: the classic dark grey of disabled text, readable on silver.
        QPalette pal = SpinEdit1->palette();
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(kGrey));
        SpinEdit1->setPalette(pal);
    }

    Label2 = new QLabel(FromCp(product::kCopyright), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        QPalette pal = Label2->palette();
        pal.setColor(QPalette::WindowText, QColor(kGrey));
        Label2->setPalette(pal);
    }
    Panel1->installEventFilter(this);  // Label2 keeps to the right edge

    // The notebook with its one page.
    TN1 = new QTabWidget(this);
    TN1->setObjectName(QStringLiteral("TN1"));
    TN1->setFocusPolicy(Qt::NoFocus);
    TN1->tabBar()->setFocusPolicy(Qt::NoFocus);
    TabPage1 = new QWidget;
    TabPage1->setObjectName(QStringLiteral("TabPage1"));
    TN1->addTab(TabPage1, QStringLiteral("Расчет"));

    auto* page = new QVBoxLayout(TabPage1);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    Panel3 = MakePanel(TabPage1, "Panel3", 25, QFrame::WinPanel | QFrame::Sunken);
    Label3 = MakeLabel(kMetaCaption, Panel3, "Label3", 8, 6);
    // Line edits made empty and given their text afterwards lay it out once, in the window font.
    Edit2 = new QLineEdit(Panel3);
    Edit2->setText(QStringLiteral("1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(232, 2, 57, 21);
    SetBase(Edit2, kSilver);
    CheckBox2 = new QCheckBox(QStringLiteral("Есть МетаТехнлогия"), Panel3);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(304, 4, 209, 17);

    GroupBox1 = new EtchedGroupBox(QStringLiteral("Гипотетический флот : "), TabPage1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* group = new QVBoxLayout(GroupBox1);
    group->setContentsMargins(2, 2, 2, 2);
    group->setSpacing(0);

    kvSG1 = new kvStringGrid(GroupBox1);
    kvSG1->setObjectName(QStringLiteral("kvSG1"));

    Panel2 = MakePanel(GroupBox1, "Panel2", 25, QFrame::Box | QFrame::Raised);
    Label1 = MakeLabel(QStringLiteral("Скорость = "), Panel2, "Label1", 8, 6);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setText(QStringLiteral("0.000"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(72, 2, 137, 21);
    Edit1->setReadOnly(true);
    SetBase(Edit1, kSilver);
    // The field never holds the focus, so nothing in it may look selected (see eventFilter).
    Edit1->setContextMenuPolicy(Qt::NoContextMenu);
    Edit1->installEventFilter(this);

    group->addWidget(kvSG1, 1);
    group->addWidget(Panel2);
    page->addWidget(Panel3);
    page->addWidget(GroupBox1, 1);
    outer->addWidget(TN1, 1);
    outer->addWidget(Panel1);

    // Focus cycle: CheckBox1, SpinEdit1, kvSG1, Edit1, Edit2, CheckBox2.
    setTabOrder(CheckBox1, SpinEdit1);
    setTabOrder(SpinEdit1, kvSG1);
    setTabOrder(kvSG1, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, CheckBox2);

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SB1, &QToolButton::clicked, this, &TForm1::SB1Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click);
    connect(SpinEdit1, &TSpinEdit::Entered, this, &TForm1::SpinEdit1Enter);
    connect(SpinEdit1, &TSpinEdit::Exited, this, &TForm1::SpinEdit1Exit);

    // A row that the user removes while a paste waits for the window must not get the next cells.
    connect(kvSG1->GridModel(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int) {
                if (pasting_ && pasteRow_ >= 1 && first <= pasteRow_ - 1) pasteRowLost_ = true;
            });
}

TAboutBox* TForm1::MakeAboutBox()
{
    auto* box = new TAboutBox(this);
    box->setObjectName(QStringLiteral("AboutBox"));
    box->SetDataFolder(ProgramDir);
    return box;
}

QFileDialog* TForm1::MakeSaveDialog()
{
    auto* sd = new QFileDialog(this);
    sd->setObjectName(QStringLiteral("SD1"));
    sd->setOption(QFileDialog::DontUseNativeDialog);
    sd->setAcceptMode(QFileDialog::AcceptSave);
    sd->setFileMode(QFileDialog::AnyFile);
    sd->setDefaultSuffix(QStringLiteral("TXT"));
    sd->setNameFilters({QStringLiteral("Текстовые файлы (*.TXT)"), QStringLiteral("Все файлы (*)")});
    sd->setSizeGripEnabled(true);
    sd->setDirectory(ProgramDir);
    return sd;
}

void TForm1::BuildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    auto item = [this](const char* name, const QString& caption, const QKeySequence& key, void (TForm1::*handler)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // The shortcuts belong to the grid: they act while it or its cell editor has the focus.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        PopupMenu1->addAction(a);
        kvSG1->addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto separator = [this](const char* name) {
        QAction* a = PopupMenu1->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    N1 = item("N1", QStringLiteral("Добавить строку"), QKeySequence(Qt::Key_F5), &TForm1::N1Click);
    Clipboard1 = item("Clipboard1", QStringLiteral("Вставить информацию из Clipboard (из Vexar)"),
                      QKeySequence(Qt::SHIFT | Qt::Key_F5), &TForm1::Clipboard1Click);
    N3 = item("N3", QStringLiteral("Очистить строку"), QKeySequence(Qt::Key_F3), &TForm1::N3Click);
    N2 = item("N2", QStringLiteral("Удалить ПОСЛЕДНЮЮ строку"), QKeySequence(Qt::Key_F8), &TForm1::N2Click);
    N4 = separator("N4");
    N7 = item("N7", QStringLiteral("Результат - в текст файл."), QKeySequence(), &TForm1::N7Click);
    N5 = separator("N5");
    N6 = item("N6", QStringLiteral("Очистить ВСЮ таблицу"), QKeySequence(Qt::CTRL | Qt::Key_F8), &TForm1::N6Click);

    kvSG1->SetPopupMenu(PopupMenu1);
}

void TForm1::FormCreate()
{
    FirstTick = true;
    Timer1->Arm();  // the first tick moves the focus
    // The views hear of the loaded table once, not once per cell.
    const kvGridModel::Batch batch(kvSG1->GridModel());
    if (!Guarded([&] {
            SetupFleetTable(Grid());
            Grid().Editing = true;
        }))
        return;

    FormFields fields = Fields();
    QString failure;
    try {
        LoadSettingsAndColumns(Dir(), Grid(), fields);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The settings are read before the columns, so they stand even when a column file failed.
    Edit1->setText(FromCp(fields.speed));
    Edit2->setText(FromCp(fields.meta));
    CheckBox2->setChecked(fields.metaOn);
    if (!failure.isEmpty()) {
        ShowError(failure);
        return;  // the timer stays off
    }
    EnableTimer();
}

// ---------------------------------------------------------------------------------------------
// Helpers

kvGrid& TForm1::Grid() { return kvSG1->Grid(); }

std::string TForm1::Dir() const { return session::CorePath(ProgramDir); }

void TForm1::EnableTimer()
{
    if (!Timer1->isActive()) Timer1->start();
}

void TForm1::DisableTimer() { Timer1->stop(); }

void TForm1::FocusGrid()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == kvSG1 || (focus && kvSG1->isAncestorOf(focus))) return;
    kvSG1->setFocus(Qt::OtherFocusReason);
}

void TForm1::ShowError(const QString& text) { dialogs.error(text); }

void TForm1::ShowMessage(const QString& text) { dialogs.message(text); }

FormFields TForm1::Fields() const
{
    return FormFields{ToCp(Edit1->text()), ToCp(Edit2->text()), CheckBox2->isChecked()};
}

QString TForm1::DateTimeText(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    return ShortDateText(locale, when.date()) + u' ' + LongTimeText(locale, when.time());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        Edit1Enter();
        // The field does not see the focus come: a line edit selects its text on Tab.
        Edit1->deselect();
        return true;
    }
    if (watched == Edit1 &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        return true;  // a click gives the grid the focus (FocusIn above); no drag selects
    }
    if (watched == Panel1 && event->type() == QEvent::Resize) {
        const int inset = Panel1->frameWidth();
        Label2->setGeometry(Panel1->width() - inset - 221, inset, 221, Panel1->height() - 2 * inset);
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TForm1::SpeedButton1Click()
{
    DisableTimer();
    if (!Guarded([&] { dialogs.about(); })) return;
    FocusGrid();
    EnableTimer();
}

void TForm1::Edit1Enter() { FocusGrid(); }

void TForm1::SB1Click()
{
    kvSG1->CommitEdit();
    Edit1->setText(QStringLiteral("0.000"));
    FleetTotals totals;
    if (!Guarded([&] { totals = CalculateFleet(Grid(), ToCp(Edit2->text()), CheckBox2->isChecked()); })) return;
    Edit1->setText(FromCp(FixedText(totals.F, 3)));
    const FormFields fields = Fields();
    if (!Guarded([&] { SaveAfterCalculation(Dir(), Grid(), fields); })) return;
    FocusGrid();
    Grid().SetRow(Grid().RowCount() - 1);
}

void TForm1::N1Click()
{
    Guarded([&] { AddRow(Grid()); });
}

void TForm1::N2Click()
{
    Guarded([&] { DeleteLastRow(Grid()); });
}

void TForm1::N3Click()
{
    Guarded([&] { ClearCurrentRow(Grid()); });
}

void TForm1::N6Click()
{
    Guarded([&] {
        if (dialogs.confirm(QStringLiteral("Вы желаете удалисть ВСЕ из таблицы ?"))) ClearWholeTable(Grid());
    });
}

void TForm1::N7Click()
{
    Guarded([&] {
        const QString path = dialogs.saveFile();
        if (path.isEmpty()) return;
        kvSG1->CommitEdit();
        FillBlankCells(Grid());
        const ReportInfo info{ToCp(DateTimeText(QDateTime::currentDateTime())), ToCp(Edit2->text()),
                              CheckBox2->isChecked()};
        const std::string report = BuildReport(Grid(), info);
        WriteFileAtomic(session::CorePath(path), report);
    });
}

bool TForm1::FormCloseQuery()
{
    kvSG1->CommitEdit();
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QTime time = now.time();
    const bool midnight = time.hour() == 0 && time.minute() == 0 && time.second() == 0;
    const std::string when =
        CloseDateTimeText(ToCp(ShortDateText(locale, now.date())), ToCp(LongTimeText(locale, time)), midnight);
    const FormFields fields = Fields();
    return Guarded([&] { SaveAtClose(Dir(), Grid(), fields, when); });
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    SetIconName(*this, kTitle);  // now that the native window exists
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    closed_ = true;
    DisableTimer();
    event->accept();
}
