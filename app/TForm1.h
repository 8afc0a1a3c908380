// The main window: the fleet table, the calculation fields, the clipboard watch and its timer,
// the table's popup menu and the report's save dialog. Handlers stay thin and call the core.
#pragma once

#include <QAbstractSpinBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "paste/groupline.h"
#include "paste/reoffer.h"

class QAction;
class QCheckBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;
class TAboutBox;
class kvGrid;
class kvStringGrid;

// The polling delay field. Its text is free: the keyboard types only digits, signs and ".",
// but a pasted text stays as it is and reads as the lower bound. Leaving the field never puts
// back an old value on its own; the window's exit handler decides what the field shows.
// A child made on its first use: start-up does not pay for a dialog that may never be opened.
// It reads like the pointer it stands for.
template <class T>
class OnDemand {
public:
    explicit OnDemand(std::function<T*()> make) : make_(std::move(make)) {}
    T* get()
    {
        if (!made_)
            made_ = make_();
        return made_;
    }
    T* operator->() { return get(); }
    operator T*() { return get(); }
    bool Made() const { return made_ != nullptr; }

private:
    std::function<T*()> make_;
    T* made_ = nullptr;
};

class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int MinValue = 55;
    int MaxValue = 3000;

    int Value() const;          // the text as a whole number; MinValue when it is none
    void SetValue(int value);   // writes the value's decimal text, brought into the range first
    QString Text() const;
    void SetText(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    StepEnabled stepEnabled() const override;

signals:
    void Entered();
    void Exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The window's one timer as its handlers see it: enabled or not, with an interval; a periodic
// timer in all they can tell. An enabled timer wakes the process only when a tick has work
// (Arm: the first tick's focus move, a clipboard change for the watch); that tick comes when
// the periodic timer would have ticked next, counted from the time it was enabled. Arm is kept
// while the timer is disabled, so work that came meanwhile gets its tick once it is enabled.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);

    bool isActive() const { return enabled_; }  // enabled
    int interval() const { return interval_; }
    void setInterval(int ms);                   // an enabled timer counts again from now
    void start();                               // enables it and counts from now
    void stop();                                // disables it

    void Arm();

signals:
    void timeout();

private:
    void Schedule();

    QTimer* beat_;  // runs only while enabled and armed
    QElapsedTimer since_;
    int interval_ = 500;
    bool enabled_ = false;
    bool armed_ = false;
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The dialogs the handlers open. Empty members mean the real top-level boxes; tests put
    // their own answers in.
    struct Dialogs {
        std::function<void(const QString&)> error;    // the standard error box
        std::function<void(const QString&)> message;  // a simple box with one OK button
        std::function<bool(const QString&)> confirm;  // question with OK and Cancel; true on OK
        std::function<QString()> saveFile;            // SD1; empty when cancelled
        std::function<void()> about;                  // the about box, shown modally
    };

    // programDir: the folder of the settings and column files with its trailing "/";
    // empty means the folder of the executable.
    explicit TForm1(const QString& programDir = QString(), Dialogs dialogs = Dialogs(), QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, under their designer names.
    QFrame* Panel1;
    QToolButton* SpeedButton1;
    QToolButton* SB1;
    QCheckBox* CheckBox1;
    TSpinEdit* SpinEdit1;
    QLabel* Label2;
    QTabWidget* TN1;
    QWidget* TabPage1;
    QFrame* Panel3;
    QLabel* Label3;
    QLineEdit* Edit2;
    QCheckBox* CheckBox2;
    QGroupBox* GroupBox1;
    kvStringGrid* kvSG1;
    QFrame* Panel2;
    QLabel* Label1;
    QLineEdit* Edit1;
    std::vector<std::string> BufClipboard;  // the paste's line list (cp1251)

    QMenu* PopupMenu1;
    QAction* N1;
    QAction* Clipboard1;
    QAction* N3;
    QAction* N2;
    QAction* N4;
    QAction* N7;
    QAction* N5;
    QAction* N6;
    OnDemand<QFileDialog> SD1;  // its folder is ProgramDir from its creation on
    TTimer* Timer1;

    bool FirstTick = false;
    QString ProgramDir;
    ColumnMap ColMap;  // the viewer's column positions, kept for the run
    OnDemand<TAboutBox> AboutBox;  // made at its first showing, like SD1
    Dialogs dialogs;
    // How much work the paste does before it lets the window take input and repaint.
    int PasteYieldMs = 16;

    kvGrid& Grid();
    bool Pasting() const { return pasting_; }

    // The date and time as the system writes them: short date, one space, long time.
    static QString DateTimeText(const QDateTime& when);

public slots:
    void SpeedButton1Click();
    void Edit1Enter();
    void SB1Click();
    void N1Click();
    void N2Click();
    void N3Click();
    void N6Click();
    void Clipboard1Click();
    void N7Click();
    void Timer1Timer();
    void CheckBox1Click();
    void SpinEdit1Enter();
    void SpinEdit1Exit();

public:
    bool ReadClipboardLines();
    // Runs SaveAtClose; false (with the error shown) keeps the window open.
    bool FormCloseQuery();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    QFileDialog* MakeSaveDialog();
    TAboutBox* MakeAboutBox();
    void FormCreate();

    void EnableTimer();
    void DisableTimer();
    void FocusGrid();
    std::string Dir() const;

    void ShowError(const QString& text);
    void ShowMessage(const QString& text);
    template <class F>
    bool Guarded(F&& step);

    bool YieldIfDue();
    void ClipboardChanged();
    bool WatchSeesReoffer();
    void TookClipboardText(const std::optional<QString>& text);

    // The watch and clipboard managers (paste/reoffer.h): what we took, and the offer judged a
    // re-offer, which is not looked at again until the clipboard changes.
    ReofferRule reoffers_;
    unsigned reofferChange_ = 0;
    bool reofferJudged_ = false;
    // The text the tick read to judge the offer (none when the owner gave none), handed to the
    // paste it starts: an owner that does not answer is asked once.
    bool offeredRead_ = false;
    std::optional<QString> offeredText_;
    unsigned offeredChange_ = 0;

    bool pasting_ = false;
    bool pasteFailed_ = false;
    int pasteRow_ = -1;        // the grid row the running paste fills next
    bool pasteRowLost_ = false;
    bool closed_ = false;
    QElapsedTimer yieldClock_;
    QString lastReportFile_;

    // Measurement hooks, off unless their environment variable is set (docs/performance.md):
    // WM_EXIT_AFTER_FIRST_PAINT ends the process after the first paint, WM_PERF_LOG writes the
    // paste's timings to stderr, WM_PERF_PASTE_EVERY_LINE yields after every step of a paste.
    bool exitAfterFirstPaint_ = false;
    QTimer* pasteProbe_ = nullptr;  // ticks every millisecond while a paste runs
    QElapsedTimer pasteProbeClock_;
    qint64 pasteProbeLast_ = 0;
    qint64 pasteProbeMaxGap_ = 0;
    qint64 pasteReadNs_ = 0;  // until the clipboard's lines were read
    int pasteYields_ = 0;
};
