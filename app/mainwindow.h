// The main window: a view of the fleet document (document/fleetdocument.h). It binds the keys,
// the menu and the buttons to the document's commands and shows what they return; it keeps the
// focus, the watch's timer and what a screen reader is told. One class in several files:
// mainwindow.cpp the commands, load and close; mainwindow_build.cpp the controls, the menu and
// their names; mainwindow_dialogs.cpp the standard boxes; mainwindow_events.cpp the event filter;
// mainwindow_paste.cpp the paste job's turns; mainwindow_watch.cpp the clipboard watch;
// mainwindow_undo.cpp undo and redo.
#pragma once

#include <QElapsedTimer>
#include <QKeySequence>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ondemand.h"
#include "document/fleetdocument.h"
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
class AboutBox;
class DelaySpinBox;
class GridView;
class WatchTimer;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The dialogs the handlers open. Empty members mean the real top-level boxes; tests put
    // their own answers in.
    struct Dialogs {
        std::function<void(const QString&)> error;    // the standard error box
        std::function<void(const QString&)> message;  // a simple box with one OK button
        std::function<bool(const QString&)> confirm;  // question with OK and Cancel; true on OK
        std::function<QString()> saveFile;            // the report's file; empty when cancelled
        std::function<void()> about;                  // the about box, shown modally
        // After a failed save at close, the failure's text: true closes without saving. The
        // default answer keeps the window.
        std::function<bool(const QString&)> closeUnsaved;
    };

    // dataDir: the folder of the settings and column files with its trailing "/"; empty means
    // the folder of the executable.
    explicit MainWindow(const QString& dataDir = QString(), Dialogs dialogs = Dialogs(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // A stop from the system (SIGTERM, log-off): saves what it can and closes whatever the save
    // gave, with no box to wait for. A failure goes to stderr. Always true.
    bool CloseForStop();
    // The table shown is not to be saved at all (it could not be taken where it belongs, or no
    // folder can hold it): no save writes any file. closeNote, unless empty, is said at the close.
    void KeepTableAsItIs(const std::vector<std::string>& files, const QString& closeNote);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class WindowInside;  // the widget tests' way in (app/tests/windowparts.h)

    // The controls, by their object names.
    struct Ui {
        // The bottom bar.
        QFrame* bottomBar = nullptr;
        QToolButton* aboutButton = nullptr;
        QToolButton* calculateButton = nullptr;
        QCheckBox* watchBox = nullptr;       // switches the clipboard watch on and off
        DelaySpinBox* watchDelay = nullptr;  // the watch's polling delay, ms
        QLabel* copyrightLabel = nullptr;
        // The notebook's one page: the metatechnology bar above the fleet table.
        QTabWidget* notebook = nullptr;
        QWidget* calculationPage = nullptr;
        QFrame* metaBar = nullptr;
        QLabel* metaTowLabel = nullptr;
        QLineEdit* metaTowField = nullptr;  // the towing metatechnology's value
        QCheckBox* metaTowBox = nullptr;    // whether the race has the metatechnology
        QGroupBox* fleetBox = nullptr;
        GridView* fleetGrid = nullptr;
        QFrame* speedBar = nullptr;
        QLabel* speedLabel = nullptr;
        QLineEdit* speedField = nullptr;  // the fleet speed, read-only
        // The table's popup menu; the shortcuts act while the grid has the focus.
        QMenu* tableMenu = nullptr;
        QAction* addRowAction = nullptr;         // F5
        QAction* pasteAction = nullptr;          // Shift+F5: the viewer's copy from the clipboard
        QAction* clearRowAction = nullptr;       // F3: the current row
        QAction* deleteLastRowAction = nullptr;  // F8
        QAction* reportAction = nullptr;         // the text report
        QAction* clearTableAction = nullptr;     // Ctrl+F8, after asking
        // Keys of the grid outside the menu.
        QAction* calculateKeyAction = nullptr;  // F9
        QAction* aboutKeyAction = nullptr;      // F1
        QAction* menuKeyAction = nullptr;       // Shift+F10
        QAction* undoAction = nullptr;          // Ctrl+Z
        QAction* redoAction = nullptr;          // Ctrl+Y, Ctrl+Shift+Z
        WatchTimer* watchTimer = nullptr;       // the first tick's focus move and the watch's ticks
    };

    // The handlers of the keys, the menu and the buttons.
    void OpenAboutBox();
    void Calculate();
    void AddRow();
    void DeleteLastRow();
    void ClearCurrentRow();
    void ClearWholeTable();
    void Paste();
    void SaveReport();
    void Undo();
    void Redo();
    void OnWatchTick();
    void OnWatchToggled();
    void OnDelayEntered();
    void OnDelayLeft();
    void OnSpeedFieldEntered();

    // Building (mainwindow_build.cpp, mainwindow_dialogs.cpp).
    void BuildControls();
    void BuildMenu();
    // An action of keys on the grid and its cell editor, outside any menu.
    QAction* AddGridKey(const char* name, const QList<QKeySequence>& keys, const std::function<void()>& run);
    void NameControls();
    void BuildUndo();
    void FillInDialogs();
    QFileDialog* MakeReportDialog();
    AboutBox* MakeAboutBox();
    // The event filter's two jobs (mainwindow_events.cpp).
    bool FilterSpeedField(QEvent* event);
    void PlaceCopyright();

    void SetUpAndLoadTable();
    // Runs the close's save; false when it failed, with its text in failure.
    bool SaveBeforeClose(QString& failure);
    // After a failed save at close: whether to close all the same.
    bool CloseUnsaved(const QString& failure);
    // Shows what a command returned: its error, then its message; false when it failed.
    bool Show(const CommandResult& result);
    void ShowSpeed();
    // Show, then tells a screen reader what the command did.
    bool ShowAndTell(const CommandResult& result);
    // Tells a screen reader the fleet speed just calculated.
    void AnnounceResult(const CommandResult& result);
    void ShowError(const QString& text);
    void ShowMessage(const QString& text);
    // Runs one step of a handler; a failure is shown in the error box and ends the handler (false).
    template <class F>
    bool Guarded(F&& step);
    MetaFields Meta() const;
    QLineEdit* OpenCellEditor() const;
    void UndoOrRedo(bool undo);

    void EnableTimer();
    void DisableTimer();
    void FocusGrid();

    // The paste's turns to the window (mainwindow_paste.cpp).
    bool ReadClipboardText(std::string& cpText);
    bool YieldIfDue();

    // The watch (mainwindow_watch.cpp).
    void OnClipboardChanged();
    bool WatchSeesReoffer();
    void TookClipboardText(const std::optional<QString>& text);
    // Empties the clipboard for the watch; false when a hold put it off (emptyPending_).
    bool EmptyForWatch();
    // The paste's emptying after its read: a hold is an error for Shift+F5, not for the watch.
    void EmptyAfterRead();

    Ui ui_;
    FleetDocument doc_;
    QString dataDir_;
    Dialogs dialogs_;
    OnDemand<QFileDialog> reportDialog_;  // starts in dataDir_
    OnDemand<AboutBox> aboutBox_;         // made at its first showing
    QString lastReportFile_;
    bool firstTick_ = false;
    bool closed_ = false;
    bool stopping_ = false;  // a stop from the system: the close never waits for the player
    // How much work the paste does before it lets the window take input and repaint.
    int pasteYieldMs_ = 16;
    bool pasteFailed_ = false;
    QElapsedTimer yieldClock_;

    // The watch and clipboard managers (paste/reoffer.h): what we took.
    ReofferRule reoffers_;
    // What the tick made of the offer of one clipboard change: its text (none when the owner gave
    // none), handed to the paste the tick starts so that an owner is asked once; or a re-offer,
    // which is not looked at again until the clipboard changes.
    struct JudgedOffer {
        unsigned change = 0;
        std::optional<QString> text;
        bool reoffer = false;
        bool busy = false;  // another program held the clipboard open: not judged yet
    };
    std::optional<JudgedOffer> judged_;
    int busyTicks_ = 0;  // ticks in a row that found the clipboard held by another program
    // The watch's emptying (at switching on, or after its paste's read) met another program's
    // hold: done at a later tick, unless the clipboard changed meanwhile.
    bool emptyPending_ = false;
    unsigned emptyChange_ = 0;
    bool watchPasting_ = false;  // the running paste was started by the watch

    // Receives the cell editor's commits for the history; going with the members, it stops them
    // before the widget's own destruction closes an open editor.
    QObject undoContext_;
};

template <class F>
bool MainWindow::Guarded(F&& step)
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
