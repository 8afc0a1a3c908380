#include "app/about.h"

#include <algorithm>

#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "app/icons.h"
#include "text/product.h"

void SetAppPointer(Qt::CursorShape shape)
{
    // Qt keeps a stack of override cursors; we keep at most one, so a set replaces the last.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
}

void SetDefaultAppPointer()
{
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

namespace {

// A panel with a lowered outer and a raised inner bevel, one pixel each.
class BevelPanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPalette& pal = palette();
        const QRect outer = rect();
        const QRect inner = outer.adjusted(1, 1, -1, -1);
        Bevel(p, outer, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        Bevel(p, inner, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    }

private:
    static void Bevel(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
    {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
};

constexpr int kBevels = 2;  // outer + inner bevel of the panel

const char* const kMemoLines[] = {
    "Расчет скорости флота при буксировке.",
    "(Для Таврены).",
    "",
    "В этой версии учитывается возможность ",
    "использования Метатехнологии (буксировка).",
    "",
    "*****************************************",
    "Есть доп. возможность \"брать\" ",
    "данные напрямую из Vexar (через Clipboard).",
    "",
    "Для этого, надо запустить Vexar (открыть ",
    "отчет).",
    "\"Открыть\" группы кораблей (таблицу) НА ",
    "планете.",
    "Пометить нужные строки и нажать клавиши Ctrl + ",
    "Insert.",
    "Если CheckBox \"АвтоОбработка\"(Clipboard) ",
    "включен, то данные сразу же \"попадут\" в ",
    "таблицу.",
    "Если \"выключен\" , то вставка через меню ",
    "\"Вставить информацию из Clipboard (из Vexar)\".",
    "Или с помощью \"горячих клавиш\"  Shift + F5.",
    "",
    "В остальном - все то же самое ...",
};

QFont BoxFont(const char* family, int pixels, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void SetTextColor(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    return label;
}

}  // namespace

std::function<bool(const QUrl&)> TAboutBox::OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

QStringList TAboutBox::MemoLines()
{
    QStringList lines;
    for (const char* line : kMemoLines) lines << QString::fromUtf8(line);
    return lines;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(298, 285);
    setModal(true);
    setFont(BoxFont("MS Sans Serif", 11, false));
    setMouseTracking(true);

    // Children in drawing order: a later one lies over an earlier one.
    Label6 = MakeLabel(this, "Label6", QString::fromUtf8("Отладочная версия"), 0, 0);
    Label6->setFont(BoxFont("MS Sans Serif", 11, true));
    Label6->setGeometry(0, height() - 13, width(), 13);

    Panel1 = new BevelPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 233);

    ProgramIcon = MakeLabel(Panel1, "ProgramIcon", QString(), 8, 8);
    ProgramIcon->resize(49, 57);
    ProgramIcon->setScaledContents(true);

    ProductName = MakeLabel(Panel1, "ProductName", QStringLiteral("wMorvane.exe"), 80, 32);
    ProductName->setFont(BoxFont("MS Sans Serif", 16, true));
    ProductName->resize(149, 20);

    NVersion = MakeLabel(Panel1, "NVersion", QString::fromUtf8("Версия :"), 64, 56);

    Copyright = MakeLabel(Panel1, "Copyright", QString::fromLatin1(product::kCopyright), 8, 80);

    // The black copy peeks out one pixel above the blue one as a thin shadow.
    const QString address = QString::fromLatin1(product::kWebAddress);
    Label1 = MakeLabel(Panel1, "Label1", address, 8, 96);
    Label1->setFont(BoxFont("MS Sans Serif", 11, true));
    SetTextColor(Label1, Qt::black);
    Label2 = MakeLabel(Panel1, "Label2", address, 8, 97);
    QFont linkFont = BoxFont("MS Sans Serif", 11, true);
    linkFont.setUnderline(true);
    Label2->setFont(linkFont);
    SetTextColor(Label2, Qt::blue);
    Label2->setToolTip(QString::fromLatin1(product::kEmail));

    // The white copy shows as a light edge at the top left of the black one.
    Label4 = MakeLabel(Panel1, "Label4", QStringLiteral("Vornex"), 80, 8);
    Label4->setFont(BoxFont("Arial", 16, true));
    SetTextColor(Label4, Qt::white);
    Label4->resize(100, 19);
    Label3 = MakeLabel(Panel1, "Label3", QStringLiteral("Vornex"), 81, 9);
    Label3->setFont(BoxFont("Arial", 16, true));
    SetTextColor(Label3, Qt::black);
    Label3->resize(100, 19);

    Version = MakeLabel(Panel1, "Version", QString::fromLatin1(product::kVersion), 120, 56);

    Memo1 = new QTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(kBevels, Panel1->height() - kBevels - 111, 277, 111);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::ClickFocus);  // reachable by the mouse, never by Tab
    Memo1->setAcceptRichText(false);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
    {
        QPalette pal = Memo1->palette();
        pal.setColor(QPalette::Base, QColor(192, 192, 192));
        pal.setColor(QPalette::Text, Qt::black);
        Memo1->setPalette(pal);
    }
    Memo1->setPlainText(MemoLines().join(QLatin1Char('\n')));
    {
        QTextCursor all(Memo1->document());
        all.select(QTextCursor::Document);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        all.mergeBlockFormat(centred);
    }

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 244, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Shown only when the folder is known; sits in the empty right part of the bottom line.
    DataFolder = MakeLabel(this, "DataFolder", QString(), 140, height() - 13);
    DataFolder->resize(width() - 140 - 2, 13);
    DataFolder->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetTextColor(DataFolder, Qt::gray);
    DataFolder->hide();

    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Panel1, ProgramIcon, ProductName, NVersion,
                                                      Copyright, Memo1, Memo1->viewport()}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // Parts without a handler (Label3, Label4, Version, Label6, OKButton) have no mouse tracking:
    // Qt drops plain moves over them instead of passing them up, so the pointer stays as it is.
}

// The box is made hidden at start-up and may never be shown: what needs its fonts measured or
// its picture painted waits for the first showing.
void TAboutBox::FitToTexts()
{
    if (fitted_) return;
    fitted_ = true;
    ProgramIcon->setPixmap(icons::ProgramIcon().pixmap(64, 64));
    for (QLabel* label : {NVersion, Copyright, Version}) label->adjustSize();
    for (QLabel* label : {Label1, Label2}) {
        const QSize hint = label->sizeHint();
        label->resize(std::max(134, hint.width()), std::max(13, hint.height()));
    }
    ShowDataFolder();
}

void TAboutBox::ShowDataFolder()
{
    DataFolder->setText(
        DataFolder->fontMetrics().elidedText(DataFolder->toolTip(), Qt::ElideMiddle, DataFolder->width()));
}

bool TAboutBox::ShowAbout()
{
    FitToTexts();
    Version->setText(QString::fromLatin1(product::kVersion));
    Version->adjustSize();
    SetDefaultAppPointer();

    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    const int result = exec();
    SetDefaultAppPointer();
    return result == QDialog::Accepted;
}

void TAboutBox::SetDataFolder(const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    DataFolder->setToolTip(shown);
    DataFolder->setVisible(!shown.isEmpty());
    if (fitted_) ShowDataFolder();
}

void TAboutBox::Label2Click()
{
    // The shell's answer is not looked at: without a browser the box simply stays as it is.
    if (OpenUrl) OpenUrl(QUrl(QStringLiteral("http://") + QString::fromLatin1(product::kWebAddress)));
}

void TAboutBox::Label2MouseMove() { SetAppPointer(Qt::PointingHandCursor); }
void TAboutBox::Panel1MouseMove() { SetDefaultAppPointer(); }
void TAboutBox::FormMouseMove() { SetDefaultAppPointer(); }
void TAboutBox::Memo1MouseMove() { SetDefaultAppPointer(); }

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == Label1 || watched == Label2) {
        if (type == QEvent::MouseMove) {
            Label2MouseMove();
            return true;
        }
        if (watched == Label2 && type == QEvent::MouseButtonPress) return true;
        if (watched == Label2 && type == QEvent::MouseButtonRelease) {
            const auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton && Label2->rect().contains(me->position().toPoint())) Label2Click();
            return true;
        }
    } else if (watched == Memo1 || watched == Memo1->viewport()) {
        if (type == QEvent::MouseMove) Memo1MouseMove();  // the memo still gets the move, for selecting with the mouse
        if (watched == Memo1 && type == QEvent::KeyPress) {
            // The memo keeps Enter to itself, as a multi-line field does; it does not press OK.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
        }
    } else if (type == QEvent::MouseMove) {
        // Panel1 and the parts on it that name the program: ProgramIcon, ProductName, NVersion, Copyright.
        Panel1MouseMove();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button, so Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::mouseMoveEvent(QMouseEvent* event)
{
    FormMouseMove();
    event->accept();
}

void TAboutBox::showEvent(QShowEvent* event)
{
    FitToTexts();
    QDialog::showEvent(event);
    OKButton->setFocus();
}
