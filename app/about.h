// The about box.
#pragma once

#include <QDialog>

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    // Shows the box modally; true when it was closed with OK (the button or Enter).
    bool ShowAbout();
    // The folder the program keeps its files in, shown in the box.
    void SetDataFolder(const QString& folder);
};
