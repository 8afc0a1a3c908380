#include "app/aboutbox.h"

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

#include "app/accessibility.h"
#include "app/bevel.h"
#include "app/controls.h"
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
        DrawBevelRing(p, rect(), 0, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        DrawBevelRing(p, rect(), 1, pal.color(QPalette::Light), pal.color(QPalette::Dark));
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

}  // namespace

std::function<bool(const QUrl&)> AboutBox::openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

QStringList AboutBox::MemoLines()
{
    QStringList lines;
    for (const char* line : kMemoLines) lines << QString::fromUtf8(line);
    return lines;
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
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
    debugLabel_ = MakeLabel(this, "debugLabel", QString::fromUtf8("Отладочная версия"), 0, 0);
    debugLabel_->setFont(BoxFont("MS Sans Serif", 11, true));
    debugLabel_->setGeometry(0, height() - 13, width(), 13);

    panel_ = new BevelPanel(this);
    panel_->setObjectName(QStringLiteral("panel"));
    panel_->setGeometry(8, 8, 281, 233);

    // The picture keeps its square in the 49 x 57 frame, drawn for the screen's pixels.
    programIcon_ = MakeLabel(panel_, "programIcon", QString(), 8, 8);
    programIcon_->resize(49, 57);
    programIcon_->setAlignment(Qt::AlignCenter);

    productName_ = MakeLabel(panel_, "productName", QStringLiteral("wMorvane.exe"), 80, 32);
    productName_->setFont(BoxFont("MS Sans Serif", 16, true));
    productName_->resize(149, 20);

    versionCaption_ = MakeLabel(panel_, "versionCaption", QString::fromUtf8("Версия :"), 64, 56);

    copyright_ = MakeLabel(panel_, "copyright", QString::fromLatin1(product::kCopyright), 8, 80);

    // The black copy peeks out one pixel above the blue one as a thin shadow.
    const QString address = QString::fromLatin1(product::kWebAddress);
    addressShadow_ = MakeLabel(panel_, "addressShadow", address, 8, 96);
    addressShadow_->setFont(BoxFont("MS Sans Serif", 11, true));
    SetTextColor(addressShadow_, Qt::black);
    addressLink_ = MakeLabel(panel_, "addressLink", address, 8, 97);
    QFont linkFont = BoxFont("MS Sans Serif", 11, true);
    linkFont.setUnderline(true);
    addressLink_->setFont(linkFont);
    addressLink_->setForegroundRole(QPalette::Link);  // see showEvent
    addressLink_->setToolTip(QString::fromLatin1(product::kEmail));

    // The white copy shows as a light edge at the top left of the black one.
    gameNameLight_ = MakeLabel(panel_, "gameNameLight", QStringLiteral("Vornex"), 80, 8);
    gameNameLight_->setFont(BoxFont("Arial", 16, true));
    gameNameLight_->setForegroundRole(QPalette::Light);
    gameNameLight_->resize(100, 19);
    gameName_ = MakeLabel(panel_, "gameName", QStringLiteral("Vornex"), 81, 9);
    gameName_->setFont(BoxFont("Arial", 16, true));
    gameName_->resize(100, 19);

    version_ = MakeLabel(panel_, "version", QString::fromLatin1(product::kVersion), 120, 56);

    memo_ = new QTextEdit(panel_);
    memo_->setObjectName(QStringLiteral("memo"));
    memo_->setGeometry(kBevels, panel_->height() - kBevels - 111, 277, 111);
    memo_->setReadOnly(true);
    memo_->setFocusPolicy(Qt::ClickFocus);  // reachable by the mouse, never by Tab
    memo_->setAcceptRichText(false);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo_->setLineWrapMode(QTextEdit::WidgetWidth);
    {
        QPalette pal = memo_->palette();
        pal.setColor(QPalette::Base, QColor(kSilver));
        pal.setColor(QPalette::Text, Qt::black);
        memo_->setPalette(pal);
    }
    memo_->setPlainText(MemoLines().join(QLatin1Char('\n')));
    {
        QTextCursor all(memo_->document());
        all.select(QTextCursor::Document);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        all.mergeBlockFormat(centred);
    }

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setGeometry(111, 244, 75, 25);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    // Shown only when the folder is known; sits in the empty right part of the bottom line.
    dataFolder_ = MakeLabel(this, "dataFolder", QString(), 140, height() - 13);
    dataFolder_->resize(width() - 140 - 2, 13);
    dataFolder_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetTextColor(dataFolder_, Qt::gray);
    dataFolder_->hide();

    // A reader hears each text once: the shadow copies are only drawn.
    a11y::HideFromReaders(addressShadow_);
    a11y::HideFromReaders(gameNameLight_);
    a11y::WhenReaderListens(this, [this, address] {
        a11y::Name(this, QStringLiteral("О программе"));  // the caption stays "About"
        a11y::Name(programIcon_, QStringLiteral("Значок программы wMorvane"));
        a11y::Name(addressLink_, address, QString::fromLatin1(product::kEmail));
    });

    for (QWidget* w : std::initializer_list<QWidget*>{addressShadow_, addressLink_, panel_, programIcon_, productName_,
                                                      versionCaption_, copyright_, memo_, memo_->viewport()}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // Parts without a handler (gameName_, gameNameLight_, version_, debugLabel_, okButton_) have no mouse tracking:
    // Qt drops plain moves over them instead of passing them up, so the pointer stays as it is.
}

// The box is made hidden at start-up and may never be shown: what needs its fonts measured or
// its picture painted waits for the first showing.
void AboutBox::FitToTexts()
{
    if (fitted_) return;
    fitted_ = true;
    const int side = std::min(programIcon_->width(), programIcon_->height());
    programIcon_->setPixmap(icons::ProgramIcon().pixmap(QSize(side, side), programIcon_->devicePixelRatioF()));
    for (QLabel* label : {versionCaption_, copyright_, version_}) label->adjustSize();
    for (QLabel* label : {addressShadow_, addressLink_}) {
        const QSize hint = label->sizeHint();
        label->resize(std::max(134, hint.width()), std::max(13, hint.height()));
    }
    ShowDataFolder();
}

void AboutBox::ShowDataFolder()
{
    dataFolder_->setText(
        dataFolder_->fontMetrics().elidedText(dataFolder_->toolTip(), Qt::ElideMiddle, dataFolder_->width()));
}

bool AboutBox::ShowAbout()
{
    FitToTexts();
    version_->setText(QString::fromLatin1(product::kVersion));
    version_->adjustSize();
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

void AboutBox::SetDataFolder(const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    dataFolder_->setToolTip(shown);
    dataFolder_->setVisible(!shown.isEmpty());
    if (fitted_) ShowDataFolder();
}

void AboutBox::OpenWebPage()
{
    // The shell's answer is not looked at: without a browser the box simply stays as it is.
    if (openUrl) openUrl(QUrl(QStringLiteral("http://") + QString::fromLatin1(product::kWebAddress)));
}

void AboutBox::OnAddressHovered() { SetAppPointer(Qt::PointingHandCursor); }
void AboutBox::OnPlainPartHovered() { SetDefaultAppPointer(); }

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == addressShadow_ || watched == addressLink_) {
        if (type == QEvent::MouseMove) {
            OnAddressHovered();
            return true;
        }
        if (watched == addressLink_ && type == QEvent::MouseButtonPress) return true;
        if (watched == addressLink_ && type == QEvent::MouseButtonRelease) {
            const auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton && addressLink_->rect().contains(me->position().toPoint()))
                OpenWebPage();
            return true;
        }
    } else if (watched == memo_ || watched == memo_->viewport()) {
        if (type == QEvent::MouseMove)
            OnPlainPartHovered();  // the memo still gets the move, for selecting with the mouse
        if (watched == memo_ && type == QEvent::KeyPress) {
            // The memo keeps Enter to itself, as a multi-line field does; it does not press OK.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
        }
    } else if (type == QEvent::MouseMove) {
        // panel_ and the parts on it that name the program: programIcon_, productName_, versionCaption_, copyright_.
        OnPlainPartHovered();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button, so Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutBox::mouseMoveEvent(QMouseEvent* event)
{
    OnPlainPartHovered();
    event->accept();
}

void AboutBox::showEvent(QShowEvent* event)
{
    FitToTexts();
    QDialog::showEvent(event);
    okButton_->setFocus();
    // The desktop's link colour where it stands out from the box (blue on the default grey);
    // the text's own colour where a scheme's link would fade into it.
    const QPalette& pal = addressLink_->palette();
    addressLink_->setForegroundRole(ContrastRatio(pal.color(QPalette::Link), pal.color(QPalette::Window)) >= 4.5
                                        ? QPalette::Link
                                        : QPalette::WindowText);
    // A reader names the box and its button; what the box says is told once it is open. The
    // memo's line of stars is only drawn.
    QStringList memoText;
    for (const QString& line : MemoLines())
        if (!line.trimmed().isEmpty() && line.count(u'*') != line.size()) memoText << line.trimmed();
    a11y::AnnounceWhenActive(this, QStringLiteral("%1, версия %2. %3. %4. %5")
                                       .arg(productName_->text(), version_->text().simplified(), gameName_->text(),
                                            copyright_->text(), memoText.join(u' ')));
}
