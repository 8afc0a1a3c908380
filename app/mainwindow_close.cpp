// A close whose save fails: the player may leave without saving, a stop from the system always
// ends the program; and a table that must not be saved at all.
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "app/mainwindow.h"

bool MainWindow::CloseUnsaved(const QString& failure)
{
    if (stopping_) {
        // The session is ending: a box would only hold it up, and nobody may be there to answer.
        std::fprintf(stderr, "wMorvane: the table was not saved: %s\n", failure.toUtf8().constData());
        return true;
    }
    if (!dialogs.closeUnsaved)
        dialogs.closeUnsaved = [this](const QString& text) {
            QMessageBox box(QMessageBox::Critical, windowTitle(),
                            text + QStringLiteral("\n\nТаблица не сохранена. Можно закрыть окно без "
                                                  "сохранения (изменения таблицы будут потеряны) или "
                                                  "оставить его открытым и попробовать снова."),
                            QMessageBox::NoButton, this);
            QPushButton* close = box.addButton(QStringLiteral("Закрыть без сохранения"), QMessageBox::DestructiveRole);
            QPushButton* keep = box.addButton(QStringLiteral("Не закрывать"), QMessageBox::RejectRole);
            box.setDefaultButton(keep);
            box.setEscapeButton(keep);
            box.exec();
            return box.clickedButton() == close;
        };
    return dialogs.closeUnsaved(failure);
}

bool MainWindow::CloseForStop()
{
    stopping_ = true;
    close();
    stopping_ = false;
    return true;
}

void MainWindow::KeepTableAsItIs(const std::vector<std::string>& files, const QString& closeNote)
{
    unreadFiles_.insert(unreadFiles_.end(), files.begin(), files.end());
    keptCloseNote_ = closeNote;
}
