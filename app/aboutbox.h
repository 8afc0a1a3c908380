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

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    // Shows the box modally; true when it was closed with OK (the button or Enter).
    bool ShowAbout();
    // The folder the program keeps its files in, shown in the box.
    void SetDataFolder(const QString& folder);

    // Opens a web address through the desktop; replaceable so tests open nothing.
    static std::function<bool(const QUrl&)> openUrl;

    // The memo's text, one entry per line.
    static QStringList MemoLines();

    void OpenWebPage();
    void OnAddressHovered();
    void OnPanelHovered();
    void OnBoxHovered();
    void OnMemoHovered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitToTexts();
    void ShowDataFolder();

    bool fitted_ = false;
    QLabel* debugLabel = nullptr;
    QFrame* panel = nullptr;
    QLabel* programIcon = nullptr;
    QLabel* productName = nullptr;
    QLabel* versionCaption = nullptr;
    QLabel* copyright = nullptr;
    QLabel* addressShadow = nullptr;
    QLabel* addressLink = nullptr;
    QLabel* gameNameLight = nullptr;
    QLabel* gameName = nullptr;
    QLabel* version = nullptr;
    QTextEdit* memo = nullptr;
    QPushButton* okButton = nullptr;
    QLabel* dataFolder = nullptr;
};
