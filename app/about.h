// The about box.
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

// The application-wide mouse pointer: at most one override cursor, replaced by each set, so a
// shape stays in force for every window until the next set. The default pointer removes the
// override and every widget shows its own pointer again.
void SetAppPointer(Qt::CursorShape shape);
void SetDefaultAppPointer();

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    // Shows the box modally; true when it was closed with OK (the button or Enter).
    bool ShowAbout();
    // The folder the program keeps its files in, shown in the box.
    void SetDataFolder(const QString& folder);

    // Opens a web address through the desktop; replaceable so tests open nothing.
    static std::function<bool(const QUrl&)> OpenUrl;

    // The memo's text, one entry per line.
    static QStringList MemoLines();

    void Label2Click();
    void Label2MouseMove();
    void Panel1MouseMove();
    void FormMouseMove();
    void Memo1MouseMove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitToTexts();
    void ShowDataFolder();

    bool fitted_ = false;
    QLabel* Label6 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* NVersion = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Version = nullptr;
    QTextEdit* Memo1 = nullptr;
    QPushButton* OKButton = nullptr;
    QLabel* DataFolder = nullptr;
};
