// Building the window: its controls at their places, the table's menu and keys, and the names a
// screen reader and the Alt keys use.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/accessibility.h"
#include "app/bevel.h"
#include "app/controls.h"
#include "app/delayspinbox.h"
#include "app/gridview.h"
#include "app/icons.h"
#include "app/mainwindow.h"
#include "app/planpage.h"
#include "app/qtext.h"
#include "app/windowlayout.h"
#include "text/delayfield.h"
#include "text/product.h"

namespace {

constexpr QRgb kGrey = 0x808080;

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

void MainWindow::BuildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Bottom bar.
    ui_.bottomBar = MakePanel(this, "bottomBar", 26, QFrame::WinPanel | QFrame::Sunken);

    ui_.aboutButton = MakeToolButton(ui_.bottomBar, "aboutButton", 16, icons::AboutGlyph());
    ui_.calculateButton = MakeToolButton(ui_.bottomBar, "calculateButton", 48, icons::CalculatorGlyph());
    ui_.calculateButton->setToolTip(QStringLiteral("Расчет"));

    ui_.watchBox = new QCheckBox(layout::kWatchCaption, ui_.bottomBar);
    ui_.watchBox->setObjectName(QStringLiteral("watchBox"));
    ui_.watchBox->setGeometry(layout::kWatchBoxX, 5, 169, 17);

    ui_.watchDelay = new DelaySpinBox(ui_.bottomBar);
    ui_.watchDelay->setObjectName(QStringLiteral("watchDelay"));
    ui_.watchDelay->setGeometry(layout::kWatchDelayX, 2, 57, 22);
    ui_.watchDelay->minValue = kDelayMin;
    ui_.watchDelay->maxValue = kDelayMax;
    ui_.watchDelay->SetValue(kDelayBlank);
    ui_.watchDelay->setToolTip(QStringLiteral("Таймер (задержка)"));
    SetBase(ui_.watchDelay, kSilver);
    {
        // Disabled while the watch runs: the classic dark grey of disabled text, readable on silver.
        QPalette pal = ui_.watchDelay->palette();
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(kGrey));
        ui_.watchDelay->setPalette(pal);
    }

    ui_.copyrightLabel = new QLabel(FromCp(product::kCopyright), ui_.bottomBar);
    ui_.copyrightLabel->setObjectName(QStringLiteral("copyrightLabel"));
    ui_.copyrightLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        QPalette pal = ui_.copyrightLabel->palette();
        pal.setColor(QPalette::WindowText, QColor(kGrey));
        ui_.copyrightLabel->setPalette(pal);
    }
    ui_.bottomBar->installEventFilter(this);  // ui_.copyrightLabel keeps to the right edge

    // The ui_.notebook with its one page.
    ui_.notebook = new QTabWidget(this);
    ui_.notebook->setObjectName(QStringLiteral("notebook"));
    ui_.notebook->setFocusPolicy(Qt::NoFocus);
    ui_.notebook->tabBar()->setFocusPolicy(Qt::NoFocus);
    ui_.calculationPage = new QWidget;
    ui_.calculationPage->setObjectName(QStringLiteral("calculationPage"));
    ui_.notebook->addTab(ui_.calculationPage, QStringLiteral("Расчет"));

    auto* page = new QVBoxLayout(ui_.calculationPage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    ui_.metaBar = MakePanel(ui_.calculationPage, "metaBar", 25, QFrame::WinPanel | QFrame::Sunken);
    ui_.metaTowLabel = MakeLabel(ui_.metaBar, "metaTowLabel", layout::kMetaCaption, layout::kMetaLabelX, 6);
    ui_.metaTowLabel->adjustSize();
    // Line edits made empty and given their text afterwards lay it out once, in the window font.
    ui_.metaTowField = new QLineEdit(ui_.metaBar);
    ui_.metaTowField->setText(QStringLiteral("1"));
    ui_.metaTowField->setObjectName(QStringLiteral("metaTowField"));
    ui_.metaTowField->setGeometry(layout::kMetaFieldX, 2, 57, 21);
    SetBase(ui_.metaTowField, kSilver);
    ui_.metaTowBox = new QCheckBox(QStringLiteral("Есть МетаТехнлогия"), ui_.metaBar);
    ui_.metaTowBox->setObjectName(QStringLiteral("metaTowBox"));
    ui_.metaTowBox->setGeometry(304, 4, 209, 17);

    ui_.fleetBox = new EtchedGroupBox(QStringLiteral("Гипотетический флот : "), ui_.calculationPage);
    ui_.fleetBox->setObjectName(QStringLiteral("fleetBox"));
    auto* group = new QVBoxLayout(ui_.fleetBox);
    group->setContentsMargins(2, 2, 2, 2);
    group->setSpacing(0);

    ui_.fleetGrid = new GridView(doc_.Grid(), ui_.fleetBox);
    ui_.fleetGrid->setObjectName(QStringLiteral("fleetGrid"));

    ui_.speedBar = MakePanel(ui_.fleetBox, "speedBar", 25, QFrame::Box | QFrame::Raised);
    ui_.speedLabel = MakeLabel(ui_.speedBar, "speedLabel", QStringLiteral("Скорость = "), 8, 6);
    ui_.speedLabel->adjustSize();
    ui_.speedField = new QLineEdit(ui_.speedBar);
    ui_.speedField->setText(QStringLiteral("0.000"));
    ui_.speedField->setObjectName(QStringLiteral("speedField"));
    ui_.speedField->setGeometry(72, 2, 137, 21);
    ui_.speedField->setReadOnly(true);
    SetBase(ui_.speedField, kSilver);
    // The field never holds the focus, so nothing in it may look selected (see eventFilter).
    ui_.speedField->setContextMenuPolicy(Qt::NoContextMenu);
    ui_.speedField->installEventFilter(this);

    group->addWidget(ui_.fleetGrid, 1);
    group->addWidget(ui_.speedBar);
    page->addWidget(ui_.metaBar);
    page->addWidget(ui_.fleetBox, 1);
    outer->addWidget(ui_.notebook, 1);
    outer->addWidget(ui_.bottomBar);
    AddPlanPage(this, ui_.notebook, ui_.fleetGrid->Model(), ui_.metaTowField, ui_.metaTowBox);

    // Focus cycle: watchBox, watchDelay, fleetGrid, speedField, metaTowField, metaTowBox.
    setTabOrder(ui_.watchBox, ui_.watchDelay);
    setTabOrder(ui_.watchDelay, ui_.fleetGrid);
    setTabOrder(ui_.fleetGrid, ui_.speedField);
    setTabOrder(ui_.speedField, ui_.metaTowField);
    setTabOrder(ui_.metaTowField, ui_.metaTowBox);

    connect(ui_.aboutButton, &QToolButton::clicked, this, &MainWindow::OpenAboutBox);
    connect(ui_.calculateButton, &QToolButton::clicked, this, &MainWindow::Calculate);
    connect(ui_.watchBox, &QCheckBox::clicked, this, &MainWindow::OnWatchToggled);
    connect(ui_.watchDelay, &DelaySpinBox::Entered, this, &MainWindow::OnDelayEntered);
    connect(ui_.watchDelay, &DelaySpinBox::Exited, this, &MainWindow::OnDelayLeft);
}

void MainWindow::BuildMenu()
{
    ui_.tableMenu = new QMenu(this);
    ui_.tableMenu->setObjectName(QStringLiteral("tableMenu"));

    auto item = [this](const char* name, const QString& caption, const QKeySequence& key,
                       void (MainWindow::*handler)()) {
        QAction* a = AddGridKey(name, {key}, [this, handler] { (this->*handler)(); });
        a->setText(caption);
        ui_.tableMenu->addAction(a);
        return a;
    };
    auto separator = [this](const char* name) {
        QAction* a = ui_.tableMenu->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    ui_.addRowAction =
        item("addRowAction", QStringLiteral("Добавить строку"), QKeySequence(Qt::Key_F5), &MainWindow::AddRow);
    ui_.pasteAction = item("pasteAction", QStringLiteral("Вставить информацию из Clipboard (из Vexar)"),
                           QKeySequence(Qt::SHIFT | Qt::Key_F5), &MainWindow::Paste);
    ui_.clearRowAction = item("clearRowAction", QStringLiteral("Очистить строку"), QKeySequence(Qt::Key_F3),
                              &MainWindow::ClearCurrentRow);
    ui_.deleteLastRowAction = item("deleteLastRowAction", QStringLiteral("Удалить ПОСЛЕДНЮЮ строку"),
                                   QKeySequence(Qt::Key_F8), &MainWindow::DeleteLastRow);
    separator("reportSeparator");
    ui_.reportAction =
        item("reportAction", QStringLiteral("Результат - в текст файл."), QKeySequence(), &MainWindow::SaveReport);
    separator("clearTableSeparator");
    ui_.clearTableAction = item("clearTableAction", QStringLiteral("Очистить ВСЮ таблицу"),
                                QKeySequence(Qt::CTRL | Qt::Key_F8), &MainWindow::ClearWholeTable);

    ui_.fleetGrid->SetPopupMenu(ui_.tableMenu);

    // Not items of the menu: keys of the grid and its cell editor, like the menu's own.
    ui_.calculateKeyAction = AddGridKey("calculateKeyAction", {Qt::Key_F9}, [this] { Calculate(); });
    ui_.aboutKeyAction = AddGridKey("aboutKeyAction", {Qt::Key_F1}, [this] { OpenAboutBox(); });
    ui_.menuKeyAction =
        AddGridKey("menuKeyAction", {Qt::SHIFT | Qt::Key_F10}, [this] { ui_.fleetGrid->OpenPopupAtCurrentCell(); });
}

QAction* MainWindow::AddGridKey(const char* name, const QList<QKeySequence>& keys, const std::function<void()>& run)
{
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(keys);
    // The keys belong to the grid: they act while it or its cell editor has the focus.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ui_.fleetGrid->addAction(a);
    connect(a, &QAction::triggered, this, run);
    return a;
}

void MainWindow::NameControls()
{
    // The labels tell what their fields are, for Alt keys as for readers.
    ui_.metaTowLabel->setBuddy(ui_.metaTowField);
    ui_.speedLabel->setBuddy(ui_.speedField);
    // It hands the focus to the grid at once: only the grid's focus is true.
    a11y::NeverFocused(ui_.speedField);
    // The page and the box round the table only hold it: the table says its own name.
    for (QStackedWidget* stack : ui_.notebook->findChildren<QStackedWidget*>()) a11y::LayoutOnly(stack);
    a11y::LayoutOnly(ui_.calculationPage);
    a11y::LayoutOnly(ui_.fleetBox);
    a11y::WhenReaderListens(this, [this] {
        // The tool buttons by what they do; the key is what a reader adds.
        a11y::Name(ui_.aboutButton, QStringLiteral("О программе"), QStringLiteral("F1"));
        a11y::Name(ui_.calculateButton, QStringLiteral("Расчет"), QStringLiteral("F9"));
        a11y::Name(ui_.watchDelay, QStringLiteral("Таймер (задержка), мс"));
        a11y::Name(ui_.copyrightLabel, ui_.copyrightLabel->text());
        a11y::Name(ui_.notebook, QStringLiteral("Расчет"));
        a11y::Name(ui_.metaTowField, QStringLiteral("Значение Метатехнологии (буксировка)"));
        a11y::Name(ui_.speedField, QStringLiteral("Скорость флота"));
        a11y::Name(ui_.fleetBox, QStringLiteral("Гипотетический флот"));
        a11y::NameMenu(ui_.tableMenu, QStringLiteral("Меню таблицы"));
        a11y::Name(ui_.fleetGrid, QStringLiteral("Гипотетический флот"),
                   QStringLiteral("F5 добавить строку, F3 очистить строку, F8 удалить последнюю, F9 расчет"));
    });
}
