// The main window: the fleet table, the calculation fields, the clipboard watch and its timer,
// the table's popup menu and the report's save dialog. Handlers stay thin and call the core.
// One class in three files: TForm1.cpp builds, loads and closes the window and holds the
// commands; TForm1_paste.cpp the paste; TForm1_watch.cpp the clipboard watch.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/OnDemand.h"
#include "app/TSpinEdit.h"
#include "app/TTimer.h"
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
class QToolButton;
class TAboutBox;
class kvGrid;
class kvStringGrid;
struct FormFields;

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
    QToolButton* SpeedButton1;  // opens the about box
    QToolButton* SB1;           // runs the calculation ("Расчет")
    QCheckBox* CheckBox1;       // switches the clipboard watch on and off
    TSpinEdit* SpinEdit1;       // the watch's polling delay, ms
    QLabel* Label2;
    QTabWidget* TN1;  // the notebook around the table, one page
    QWidget* TabPage1;
    QFrame* Panel3;
    QLabel* Label3;
    QLineEdit* Edit2;      // the towing metatechnology's value
    QCheckBox* CheckBox2;  // whether the fleet has the metatechnology
    QGroupBox* GroupBox1;
    kvStringGrid* kvSG1;
    QFrame* Panel2;
    QLabel* Label1;
    QLineEdit* Edit1;                       // the fleet speed, read-only
    std::vector<std::string> BufClipboard;  // the paste's line list (cp1251)

    QMenu* PopupMenu1;
    QAction* N1;                // adds a row (F5)
    QAction* Clipboard1;        // pastes the viewer's copy from the clipboard (Shift+F5)
    QAction* N3;                // clears the current row (F3)
    QAction* N2;                // deletes the last row (F8)
    QAction* N4;                // separator
    QAction* N7;                // saves the report to a text file
    QAction* N5;                // separator
    QAction* N6;                // clears the whole table after asking (Ctrl+F8)
    OnDemand<QFileDialog> SD1;  // its folder is ProgramDir from its creation on
    TTimer* Timer1;             // the first tick's focus move and the watch's ticks

    bool FirstTick = false;
    QString ProgramDir;
    ColumnMap ColMap;              // the viewer's column positions, kept for the run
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
    // The fields the settings file keeps, as the window shows them now.
    FormFields Fields() const;

    void ShowError(const QString& text);
    void ShowMessage(const QString& text);
    template <class F>
    bool Guarded(F&& step);

    bool YieldIfDue();
    void ClipboardChanged();
    bool WatchSeesReoffer();
    void TookClipboardText(const std::optional<QString>& text);

    // The watch and clipboard managers (paste/reoffer.h): what we took.
    ReofferRule reoffers_;
    // What the tick made of the offer of one clipboard change: its text (none when the owner gave
    // none), handed to the paste the tick starts so that an owner is asked once; or a re-offer,
    // which is not looked at again until the clipboard changes.
    struct JudgedOffer {
        unsigned change = 0;
        std::optional<QString> text;
        bool reoffer = false;
    };
    std::optional<JudgedOffer> judged_;

    bool pasting_ = false;
    bool pasteFailed_ = false;
    int pasteRow_ = -1;  // the grid row the running paste fills next
    bool pasteRowLost_ = false;
    bool closed_ = false;
    QElapsedTimer yieldClock_;
    QString lastReportFile_;
};

// Runs one step of a handler; a failure is shown in the error box and ends the handler (false).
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
