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
    // The box, its panel and the memo: the pointer each widget shows by itself.
    void OnPlainPartHovered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitToTexts();
    void ShowDataFolder();

    bool fitted_ = false;
    QLabel* debugLabel_ = nullptr;
    QFrame* panel_ = nullptr;
    QLabel* programIcon_ = nullptr;
    QLabel* productName_ = nullptr;
    QLabel* versionCaption_ = nullptr;
    QLabel* copyright_ = nullptr;
    QLabel* addressShadow_ = nullptr;
    QLabel* addressLink_ = nullptr;
    QLabel* gameNameLight_ = nullptr;
    QLabel* gameName_ = nullptr;
    QLabel* version_ = nullptr;
    QTextEdit* memo_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QLabel* dataFolder_ = nullptr;
};
