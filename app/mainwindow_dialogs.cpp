// The standard boxes the window opens (the error box, a message, the question before clearing the
// table, the report's file, the about box, the question after a failed save at close) where a test
// gave none of its own.
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "app/aboutbox.h"
#include "app/mainwindow.h"
#include "app/windowlayout.h"

using layout::kTitle;

// Gives every empty member of dialogs_ a working default and leaves the members already set alone.
// It has to run before the handlers, since CloseUnsaved calls dialogs_.closeUnsaved without
// testing it, and an empty std::function throws when called. The message and question boxes live
// on the stack for one exec(), while the report and about dialogs are reached through
// reportDialog_ and aboutBox_ and keep their state between showings.
void MainWindow::FillInDialogs()
{
    if (!dialogs_.error) dialogs_.error = [this](const QString& text) { QMessageBox::critical(this, kTitle, text); };
    if (!dialogs_.message)
        dialogs_.message = [this](const QString& text) {
            QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, this);
            box.exec();
        };
    if (!dialogs_.confirm)
        dialogs_.confirm = [this](const QString& text) {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"), text,
                            QMessageBox::Ok | QMessageBox::Cancel, this);
            // Enter confirms; Escape or closing the box counts as Cancel and gives false.
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Cancel);
            return box.exec() == QMessageBox::Ok;
        };
    if (!dialogs_.saveFile)
        dialogs_.saveFile = [this]() -> QString {
            // A later report starts from the file chosen last; before the first choice the dialog
            // stays in its own directory.
            if (!lastReportFile_.isEmpty()) reportDialog_->selectFile(lastReportFile_);
            // A cancel returns before lastReportFile_ is touched, so the earlier choice survives
            // it.
            if (reportDialog_->exec() != QDialog::Accepted || reportDialog_->selectedFiles().isEmpty()) return {};
            lastReportFile_ = reportDialog_->selectedFiles().constFirst();
            return lastReportFile_;
        };
    if (!dialogs_.about) dialogs_.about = [this] { aboutBox_->ShowAbout(); };
    if (!dialogs_.closeUnsaved)
        dialogs_.closeUnsaved = [this](const QString& text) {
            QMessageBox box(QMessageBox::Critical, kTitle,
                            text + QStringLiteral("\n\nТаблица не сохранена. Можно закрыть окно без "
                                                  "сохранения (изменения таблицы будут потеряны) или "
                                                  "оставить его открытым и попробовать снова."),
                            QMessageBox::NoButton, this);
            QPushButton* close = box.addButton(QStringLiteral("Закрыть без сохранения"), QMessageBox::DestructiveRole);
            QPushButton* keep = box.addButton(QStringLiteral("Не закрывать"), QMessageBox::RejectRole);
            // Enter and Escape both keep the window, so losing the table takes a deliberate click.
            box.setDefaultButton(keep);
            box.setEscapeButton(keep);
            box.exec();
            // With custom buttons exec() returns no standard button code, so the clicked pointer
            // is compared.
            return box.clickedButton() == close;
        };
}

AboutBox* MainWindow::MakeAboutBox()
{
    auto* box = new AboutBox(this);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->SetDataFolder(dataDir_);
    return box;
}

QFileDialog* MainWindow::MakeReportDialog()
{
    auto* sd = new QFileDialog(this);
    sd->setObjectName(QStringLiteral("reportDialog"));
    // Set before the other properties, which then apply to Qt's own widget dialog.
    sd->setOption(QFileDialog::DontUseNativeDialog);
    sd->setAcceptMode(QFileDialog::AcceptSave);
    sd->setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets this one: "fleet" becomes "fleet.TXT".
    sd->setDefaultSuffix(QStringLiteral("TXT"));
    sd->setNameFilters({QStringLiteral("Текстовые файлы (*.TXT)"), QStringLiteral("Все файлы (*)")});
    sd->setSizeGripEnabled(true);
    sd->setDirectory(dataDir_);
    return sd;
}
