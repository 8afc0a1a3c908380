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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "app/about.h"
#include "app/bevel.h"
#include "app/clipboard.h"
#include "app/clipboard_backend.h"
#include "app/datetext.h"
#include "app/iconname.h"
#include "app/icons.h"
#include "app/kvStringGrid.h"
#include "app/qtext.h"
#include "calc/fleetcalc.h"
#include "store/files.h"
#include "store/report.h"
#include "store/tablefiles.h"
#include "table/fleet.h"
#include "text/errors.h"
#include "text/numbers.h"
#include "text/product.h"
#include "text/strutil.h"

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
    if (QFontDatabase::families().contains(font.family()))
        return font;
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    prepare(font);
    // The real family behind an alias such as "Sans Serif", asked once: Qt would otherwise ask
    // fontconfig to sort all fonts for the alias again for every script the window shows.
    if (const QString family = QFontInfo(font).family(); !family.isEmpty())
        font.setFamily(family);
    const int room = 232 - 8 - 2;
    const int width = QFontMetrics(font).horizontalAdvance(kMetaCaption);
    if (width > room)
        font.setLetterSpacing(QFont::PercentageSpacing, std::max(50, 100 * room / width));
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

// The group box as the system drew it: an etched frame whose top line runs through the middle
// of the caption. (The style's own rounded frame is a picture decoded at the first paint, which
// costs the start more than the rest of the box.)
class EtchedGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFontMetrics fm = fontMetrics();
        const QPalette& pal = palette();
        DrawShadeRect(p, rect().adjusted(0, fm.height() / 2, 0, 0), pal, true);
        const QString caption = title();
        if (caption.isEmpty())
            return;
        const int x = 8;
        p.fillRect(QRect(x, 0, fm.horizontalAdvance(caption) + 4, fm.height()), pal.window());
        p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(QPoint(x + 2, fm.ascent()), caption);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TSpinEdit

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setKeyboardTracking(true);
}

int TSpinEdit::Value() const
{
    return DelayValue(ToCp(Text()));
}

void TSpinEdit::SetValue(int value)
{
    SetText(QString::number(std::clamp(value, MinValue, MaxValue)));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text)
{
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
    update();
}

void TSpinEdit::stepBy(int steps)
{
    SetValue(Value() + steps);
    selectAll();
}

// Every text may stand; what it means is decided when it is read.
QValidator::State TSpinEdit::validate(QString&, int&) const
{
    return QValidator::Intermediate;
}

void TSpinEdit::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    if (isReadOnly() || !isEnabled())
        return StepNone;
    const int v = Value();
    StepEnabled e = StepNone;
    if (v < MaxValue)
        e |= StepUpEnabled;
    if (v > MinValue)
        e |= StepDownEnabled;
    return e;
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command && !typed.isEmpty() && typed.at(0).isPrint()) {
        for (QChar c : typed) {
            const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
            if (!allowed) {
                event->accept();
                return;
            }
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::focusInEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusInEvent(event);
    // A popup or another window taking the keyboard for a while is no entering and leaving.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit Entered();
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit Exited();
}

// ---------------------------------------------------------------------------------------------
// TTimer

TTimer::TTimer(QObject* parent) : QObject(parent), beat_(new QTimer(this))
{
    beat_->setSingleShot(true);
    beat_->setTimerType(Qt::PreciseTimer);
    connect(beat_, &QTimer::timeout, this, [this] {
        armed_ = false;
        emit timeout();
    });
}

void TTimer::setInterval(int ms)
{
    interval_ = ms;
    if (enabled_)
        start();
}

void TTimer::start()
{
    enabled_ = true;
    since_.start();
    beat_->stop();
    Schedule();
}

void TTimer::stop()
{
    enabled_ = false;
    beat_->stop();
}

void TTimer::Arm()
{
    armed_ = true;
    if (!beat_->isActive())
        Schedule();
}

void TTimer::Schedule()
{
    if (!enabled_ || !armed_)
        return;
    // The next beat of a periodic timer started at since_.
    const qint64 elapsed = since_.elapsed();
    qint64 wait = 0;
    if (interval_ > 0)
        wait = (elapsed / interval_ + 1) * interval_ - elapsed;
    beat_->start(static_cast<int>(wait));
}

// ---------------------------------------------------------------------------------------------
// TForm1: building the window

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

    exitAfterFirstPaint_ = !qEnvironmentVariableIsEmpty("WM_EXIT_AFTER_FIRST_PAINT");
    if (!qEnvironmentVariableIsEmpty("WM_PERF_PASTE_EVERY_LINE"))
        PasteYieldMs = 0;
    if (!qEnvironmentVariableIsEmpty("WM_PERF_LOG")) {
        // The longest wait of a due timer during a paste is the longest time the window was deaf.
        pasteProbe_ = new QTimer(this);
        pasteProbe_->setTimerType(Qt::PreciseTimer);
        pasteProbe_->setInterval(1);
        connect(pasteProbe_, &QTimer::timeout, this, [this] {
            const qint64 now = pasteProbeClock_.nsecsElapsed();
            pasteProbeMaxGap_ = std::max(pasteProbeMaxGap_, now - pasteProbeLast_);
            pasteProbeLast_ = now;
        });
    }

    if (!dialogs.error)
        dialogs.error = [this](const QString& text) { QMessageBox::critical(this, kTitle, text); };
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
            if (!lastReportFile_.isEmpty())
                SD1->selectFile(lastReportFile_);
            if (SD1->exec() != QDialog::Accepted || SD1->selectedFiles().isEmpty())
                return {};
            lastReportFile_ = SD1->selectedFiles().constFirst();
            return lastReportFile_;
        };
    if (!dialogs.about)
        dialogs.about = [this] { AboutBox->ShowAbout(); };

    ProgramDir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    if (!ProgramDir.endsWith(u'/'))
        ProgramDir += u'/';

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
                if (pasting_ && pasteRow_ >= 1 && first <= pasteRow_ - 1)
                    pasteRowLost_ = true;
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
    // SD1 takes ProgramDir as its folder when it is made.
    // The views hear of the loaded table once, not once per cell.
    const kvGridModel::Batch batch(kvSG1->GridModel());
    if (!Guarded([&] {
            SetupFleetTable(Grid());
            Grid().Editing = true;
        }))
        return;

    FormFields fields{ToCp(Edit1->text()), ToCp(Edit2->text()), CheckBox2->isChecked()};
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

kvGrid& TForm1::Grid()
{
    return kvSG1->Grid();
}

std::string TForm1::Dir() const
{
    return QFile::encodeName(ProgramDir).toStdString();
}

void TForm1::EnableTimer()
{
    if (!Timer1->isActive())
        Timer1->start();
}

void TForm1::DisableTimer()
{
    Timer1->stop();
}

void TForm1::FocusGrid()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == kvSG1 || (focus && kvSG1->isAncestorOf(focus)))
        return;
    kvSG1->setFocus(Qt::OtherFocusReason);
}

void TForm1::ShowError(const QString& text)
{
    dialogs.error(text);
}

void TForm1::ShowMessage(const QString& text)
{
    dialogs.message(text);
}

template <class F>
bool TForm1::Guarded(F&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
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
    if (watched == Edit1 && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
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
    if (!Guarded([&] { dialogs.about(); }))
        return;
    FocusGrid();
    EnableTimer();
}

void TForm1::Edit1Enter()
{
    FocusGrid();
}

void TForm1::SB1Click()
{
    kvSG1->CommitEdit();
    Edit1->setText(QStringLiteral("0.000"));
    FleetTotals totals;
    if (!Guarded([&] { totals = CalculateFleet(Grid(), ToCp(Edit2->text()), CheckBox2->isChecked()); }))
        return;
    Edit1->setText(FromCp(FixedText(totals.F, 3)));
    const FormFields fields{ToCp(Edit1->text()), ToCp(Edit2->text()), CheckBox2->isChecked()};
    if (!Guarded([&] { SaveAfterCalculation(Dir(), Grid(), fields); }))
        return;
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
        if (dialogs.confirm(QStringLiteral("Вы желаете удалисть ВСЕ из таблицы ?")))
            ClearWholeTable(Grid());
    });
}

bool TForm1::ReadClipboardLines()
{
    BufClipboard.clear();
    std::optional<QString> text;
    if (offeredRead_ && offeredChange_ == clip::ChangeCount())
        text = std::move(offeredText_);  // read by the tick that started this paste
    else if (clip::HasTextFresh())
        text = clip::Text();
    offeredRead_ = false;
    offeredText_.reset();
    if (!text) {
        // Nothing offered, or nothing came although text was offered (an owner slower than the
        // clipboard's timeout): the clipboard stays as it is, for another try.
        clip::ErrorBeep();
        ShowMessage(QStringLiteral("Пусто в Clipboard ..."));
        return false;
    }
    clip::Clear();
    TookClipboardText(text);
    // A long copy took a while to come; the window may want its turn before it is split up.
    if (pasting_ && !YieldIfDue())
        return false;
    BufClipboard = SplitLines(ToCp(*text));
    if (BufClipboard.empty())
        return false;
    if (RecognizeHeader(BufClipboard.front(), ColMap))
        return true;
    clip::ErrorBeep();
    ShowMessage(QStringLiteral("Незнакомые данные !!!"));
    return false;
}

bool TForm1::YieldIfDue()
{
    if (yieldClock_.elapsed() >= PasteYieldMs) {
        // The views hear of the rows pasted so far, then the window repaints and takes input.
        kvGridModel* model = kvSG1->GridModel();
        const bool batching = model->Batching();
        if (batching)
            model->EndBatch();
        QCoreApplication::processEvents();
        if (batching)
            model->BeginBatch();
        yieldClock_.restart();
        ++pasteYields_;
    }
    return !closed_;
}

void TForm1::Clipboard1Click()
{
    // A paste already runs further down the stack (we are inside its wait for the window).
    if (pasting_)
        return;
    kvSG1->CommitEdit();
    pasting_ = true;
    pasteFailed_ = false;
    pasteYields_ = 0;
    if (pasteProbe_) {
        pasteProbeClock_.start();
        pasteProbeLast_ = 0;
        pasteProbeMaxGap_ = 0;
        pasteReadNs_ = 0;
        pasteProbe_->start();
    }
    // Reading a long copy is work too: the first turn to the window comes a frame after the start.
    yieldClock_.start();
    const bool ok = Guarded([&] {
        BufClipboard.clear();
        if (!ReadClipboardLines())
            return;
        // The lines of this paste, whatever happens to the list while the window takes input.
        const std::vector<std::string> lines = BufClipboard;
        kvGrid& grid = Grid();
        // Between two turns to the window the views hear of the changes once (see YieldIfDue).
        const kvGridModel::Batch batch(kvSG1->GridModel());
        if (IsSummaryRow(grid)) {
            grid.SetRow(grid.RowCount() - 1);
            N3->trigger();
        }
        if (pasteProbe_)
            pasteReadNs_ = pasteProbeClock_.nsecsElapsed();
        for (size_t i = 1; i < lines.size(); ++i) {
            const LineOutcome line = ConvertGroupLine(lines[i], ColMap);
            if (!line.addsRow)
                continue;
            N1->trigger();
            const int row = grid.RowCount() - 1;
            grid.SetRow(row);
            pasteRow_ = row;
            pasteRowLost_ = false;
            if (!YieldIfDue())
                return;
            if (line.isGroup && !pasteRowLost_)
                for (int col = ColNameShip; col <= ColText; ++col)
                    grid.SetCell(col, row, line.cells[col]);
            if (!YieldIfDue())
                return;
        }
    });
    pasting_ = false;
    pasteRow_ = -1;
    pasteFailed_ = !ok;
    if (pasteProbe_) {
        pasteProbe_->stop();
        const qint64 total = pasteProbeClock_.nsecsElapsed();
        pasteProbeMaxGap_ = std::max(pasteProbeMaxGap_, total - pasteProbeLast_);
        std::fprintf(stderr, "wm-perf paste: rows=%d ms=%.1f read_ms=%.1f yields=%d max_gap_ms=%.1f end_epoch_ms=%lld\n",
                     Grid().RowCount() - 1, total / 1e6, pasteReadNs_ / 1e6, pasteYields_, pasteProbeMaxGap_ / 1e6,
                     static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stderr);
    }
}

void TForm1::N7Click()
{
    Guarded([&] {
        const QString path = dialogs.saveFile();
        if (path.isEmpty())
            return;
        kvSG1->CommitEdit();
        FillBlankCells(Grid());
        const ReportInfo info{ToCp(DateTimeText(QDateTime::currentDateTime())), ToCp(Edit2->text()),
                              CheckBox2->isChecked()};
        const std::string report = BuildReport(Grid(), info);
        WriteFileAtomic(QFile::encodeName(path).toStdString(), report);
    });
}

void TForm1::Timer1Timer()
{
    DisableTimer();
    if (FirstTick) {
        FirstTick = false;
        FocusGrid();
    }
    // While a paste runs (started from the menu) the tick leaves the clipboard alone, and looks
    // again at a later tick.
    if (pasting_) {
        if (CheckBox1->isChecked())
            Timer1->Arm();
    } else {
        bool offered = false;
        if (!Guarded([&] { offered = CheckBox1->isChecked() && clip::HasText() && !WatchSeesReoffer(); }))
            return;
        if (offered) {
            Clipboard1->trigger();
            if (pasteFailed_)
                return;  // the error was shown; the watch stays off until the user acts
        }
    }
    Timer1->setInterval(SpinEdit1->Value());
    EnableTimer();
}

void TForm1::ClipboardChanged()
{
    // Idle, the timer does not tick: a change is what gives the watch work.
    if (CheckBox1->isChecked())
        Timer1->Arm();
}

bool TForm1::WatchSeesReoffer()
{
    const unsigned change = clip::ChangeCount();
    if (reofferJudged_ && reofferChange_ == change)
        return true;
    reofferJudged_ = false;
    offeredText_ = clip::Text();
    offeredRead_ = true;
    offeredChange_ = change;
    if (!offeredText_ || !reoffers_.IsReoffer(ToCp(*offeredText_), clip::LastChange()))
        return false;
    // Neither pasted nor emptied: emptying it would only bring it back once more.
    offeredRead_ = false;
    offeredText_.reset();
    reofferJudged_ = true;
    reofferChange_ = change;
    return true;
}

void TForm1::TookClipboardText(const std::optional<QString>& text)
{
    if (text)
        reoffers_.Emptied(ToCp(*text), std::chrono::steady_clock::now());
}

void TForm1::CheckBox1Click()
{
    DisableTimer();
    if (CheckBox1->isChecked()) {
        SpinEdit1->setEnabled(false);
        BufClipboard.clear();
        // What a clipboard manager puts back after this emptying is no copy either.
        if (!Guarded([&] {
                std::optional<QString> text;
                if (clip::HasText())
                    text = clip::Text();
                clip::Clear();
                TookClipboardText(text);
            }))
            return;
        Timer1->Arm();
        if (const QString note = clip::TakeWatchNote(); !note.isEmpty())
            ShowMessage(note);
    } else {
        SpinEdit1->setEnabled(true);
    }
    FocusGrid();
    EnableTimer();
}

void TForm1::SpinEdit1Enter()
{
    DisableTimer();
}

void TForm1::SpinEdit1Exit()
{
    const QString shown = FromCp(DelayTextOnExit(ToCp(SpinEdit1->Text())));
    SpinEdit1->SetText(shown);
    EnableTimer();
}

bool TForm1::FormCloseQuery()
{
    kvSG1->CommitEdit();
    const QDateTime now = QDateTime::currentDateTime();
    // A close at midnight sharp gives the date alone.
    QString when = DateTimeText(now);
    if (now.time().hour() == 0 && now.time().minute() == 0 && now.time().second() == 0)
        when = ShortDateText(QLocale::system(), now.date());
    const FormFields fields{ToCp(Edit1->text()), ToCp(Edit2->text()), CheckBox2->isChecked()};
    return Guarded([&] { SaveAtClose(Dir(), Grid(), fields, ToCp(when)); });
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (exitAfterFirstPaint_) {
        exitAfterFirstPaint_ = false;
        // Measured to the first paint only: no close, no save, no teardown.
        QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
    }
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
