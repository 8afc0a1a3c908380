// The main window: the fleet table, the calculation fields, the clipboard watch and its timer,
// the table's popup menu and the report's save dialog. Handlers stay thin and call the core.
// One class in four files: mainwindow.cpp builds, loads and closes the window and holds the
// commands; mainwindow_paste.cpp the paste; mainwindow_watch.cpp the clipboard watch;
// mainwindow_undo.cpp undo and redo.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/delayspinbox.h"
#include "app/ondemand.h"
#include "app/watchtimer.h"
#include "paste/groupline.h"
#include "paste/reoffer.h"
#include "table/history.h"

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
class CellGrid;
class GridView;
struct StoredFields;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The dialogs the handlers open. Empty members mean the real top-level boxes; tests put
    // their own answers in.
    struct Dialogs {
        std::function<void(const QString&)> error;    // the standard error box
        std::function<void(const QString&)> message;  // a simple box with one OK button
        std::function<bool(const QString&)> confirm;  // question with OK and Cancel; true on OK
        std::function<QString()> saveFile;            // reportDialog; empty when cancelled
        std::function<void()> about;                  // the about box, shown modally
    };

    // dataDir: the folder of the settings and column files with its trailing "/"; empty means
    // the folder of the executable.
    explicit MainWindow(const QString& dataDir = QString(), Dialogs dialogs = Dialogs(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // The bottom bar.
    QFrame* bottomBar;
    QToolButton* aboutButton;
    QToolButton* calculateButton;
    QCheckBox* watchBox;       // switches the clipboard watch on and off
    DelaySpinBox* watchDelay;  // the watch's polling delay, ms
    QLabel* copyrightLabel;

    // The notebook's one page: the metatechnology bar above the fleet table.
    QTabWidget* notebook;
    QWidget* calculationPage;
    QFrame* metaBar;
    QLabel* metaTowLabel;
    QLineEdit* metaTowField;  // the towing metatechnology's value
    QCheckBox* metaTowBox;    // whether the race has the metatechnology
    QGroupBox* fleetBox;
    GridView* fleetGrid;
    QFrame* speedBar;
    QLabel* speedLabel;
    QLineEdit* speedField;  // the fleet speed, read-only

    // The table's popup menu; the shortcuts act while the grid has the focus.
    QMenu* tableMenu;
    QAction* addRowAction;         // F5
    QAction* pasteAction;          // Shift+F5: the viewer's copy from the clipboard
    QAction* clearRowAction;       // F3: the current row
    QAction* deleteLastRowAction;  // F8
    QAction* reportSeparator;
    QAction* reportAction;  // the text report
    QAction* clearTableSeparator;
    QAction* clearTableAction;  // Ctrl+F8, after asking
    // Keys of the grid outside the menu: the calculation, the about box, the menu itself.
    QAction* calculateKeyAction;  // F9
    QAction* aboutKeyAction;      // F1
    QAction* menuKeyAction;       // Shift+F10
    // Not in the menu; on the grid like its shortcuts.
    QAction* undoAction;  // Ctrl+Z
    QAction* redoAction;  // Ctrl+Y, Ctrl+Shift+Z

    OnDemand<QFileDialog> reportDialog;  // starts in dataDir
    OnDemand<AboutBox> aboutBox;         // made at its first showing
    WatchTimer* watchTimer;              // the first tick's focus move and the watch's ticks

    bool firstTick = false;
    QString dataDir;
    std::vector<std::string> clipboardLines;  // the paste's line list (cp1251)
    ColumnMap columnMap;                      // the viewer's column positions, kept for the run
    Dialogs dialogs;
    // How much work the paste does before it lets the window take input and repaint.
    int pasteYieldMs = 16;

    CellGrid& Grid();
    bool Pasting() const { return pasting_; }

    // The date and time as the system writes them: short date, one space, long time.
    static QString DateTimeText(const QDateTime& when);

public slots:
    void OpenAboutBox();
    void OnSpeedFieldEntered();
    void Calculate();
    void AddRow();
    void DeleteLastRow();
    void ClearCurrentRow();
    void ClearWholeTable();
    void Paste();
    void SaveReport();
    void OnWatchTick();
    void OnWatchToggled();
    void OnDelayEntered();
    void OnDelayLeft();
    void Undo();
    void Redo();

public:
    // Marks one action of the player's as one undo step, from its construction to its end.
    class UndoStep {
    public:
        // what: the action in words, told when it is undone or redone ("добавление строки").
        explicit UndoStep(MainWindow* window, const QString& what = QString());
        ~UndoStep();
        UndoStep(const UndoStep&) = delete;
        UndoStep& operator=(const UndoStep&) = delete;

    private:
        MainWindow* window_;
    };
    const History& UndoHistory() const { return *history_; }

    bool ReadClipboardLines();
    // Runs SaveAtClose; false (with the error shown) keeps the window open.
    bool SaveBeforeClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    // An action of keys on the grid and its cell editor, outside any menu.
    QAction* AddGridKey(const char* name, const QList<QKeySequence>& keys, const std::function<void()>& run);
    void NameControls();
    // Tells a screen reader the fleet speed just calculated.
    void AnnounceResult();
    QFileDialog* MakeReportDialog();
    AboutBox* MakeAboutBox();
    void SetUpAndLoadTable();
    void BuildUndo();
    void BeginUndoStep(const QString& what);
    void EndUndoStep();
    void UndoOrRedo(bool undo);
    QLineEdit* OpenCellEditor() const;

    void EnableTimer();
    void DisableTimer();
    void FocusGrid();
    std::string StoreDir() const;
    // The fields the settings file keeps, as the window shows them now.
    StoredFields Fields() const;
    // After a load that left files unread: the table's files stay as they are; what to tell.
    QString KeptTableText(bool atClose) const;

    void ShowError(const QString& text);
    void ShowMessage(const QString& text);
    template <class F>
    bool Guarded(F&& step);

    bool YieldIfDue();
    void OnClipboardChanged();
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
        bool busy = false;  // another program held the clipboard open: not judged yet
    };
    std::optional<JudgedOffer> judged_;
    int busyTicks_ = 0;  // ticks in a row that found the clipboard held by another program

    bool pasting_ = false;
    bool pasteFailed_ = false;
    int pasteRow_ = -1;  // the grid row the running paste fills next
    bool pasteRowLost_ = false;
    bool closed_ = false;
    // The table's files the load could not read; while any is listed, no save writes the table.
    std::vector<std::string> unreadFiles_;
    QElapsedTimer yieldClock_;
    QString lastReportFile_;
    QString undoWhat_;  // what the open undo step does, in words
    std::unique_ptr<History> history_;
    // Receives the cell editor's commits for the history; going with the members, it stops them
    // before the widget's own destruction closes an open editor.
    QObject undoContext_;
};

// Runs one step of a handler; a failure is shown in the error box and ends the handler (false).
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
