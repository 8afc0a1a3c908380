// The window with a clipboard that another program holds open for a while (a clipboard manager,
// a remote desktop's clipboard, a password manager): the copy is not taken for gone. A stand-in
// back end answers busy as the Windows clipboard does while it cannot open it.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <vector>

#include "app/gridview.h"
#include "app/mainwindow.h"
#include "app/qtext.h"
#include "platform/clipboard.h"
#include "platform/clipboard_backend.h"
#include "text/errors.h"

namespace {

const QString kBusy = QStringLiteral("Clipboard занят другой программой, попробуйте еще раз ...");

class HeldClipboard final : public clip::Backend {
public:
    QString text;
    bool busy = false;
    int beeps = 0;
    std::vector<qint64> busyReadsAt;  // ms on `clock`
    QElapsedTimer clock;

    void Copy(const QString& copied)
    {
        text = copied;
        if (onChange_) onChange_();
    }

    bool HasText() override { return !text.isEmpty(); }
    bool HasTextFresh() override { return HasText(); }
    clip::TextRead Text() override
    {
        if (busy) {
            busyReadsAt.push_back(clock.elapsed());
            return {std::nullopt, true};
        }
        if (text.isEmpty()) return {};
        return {text};
    }
    void Clear() override
    {
        if (busy) throw AppError("Не удалось очистить Clipboard");
        text.clear();
        if (onChange_) onChange_();
    }
    void SetChangeHandler(std::function<void()> handler) override { onChange_ = std::move(handler); }
    ClipboardPath Path() override { return ClipboardPath::Direct; }
    void ErrorBeep() override { ++beeps; }

private:
    std::function<void()> onChange_;
};

QString Copy(const QString& name)
{
    return QStringLiteral(
               "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r\n3 5 %1 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx\r\n")
        .arg(name);
}

struct Fixture {
    QTemporaryDir dir;
    QStringList messages;
    HeldClipboard* board = nullptr;
    std::unique_ptr<MainWindow> form;

    Fixture()
    {
        auto held = std::make_unique<HeldClipboard>();
        board = held.get();
        board->clock.start();
        clip::InstallBackend(std::move(held));
    }
    ~Fixture()
    {
        form.reset();
        clip::InstallBackend(nullptr);
    }

    MainWindow& Shown()
    {
        MainWindow::Dialogs d;
        d.error = [this](const QString& t) { messages << "error: " + t; };
        d.message = [this](const QString& t) { messages << t; };
        form = std::make_unique<MainWindow>(dir.path() + "/", d);
        form->show();
        if (!QTest::qWaitForWindowActive(form.get())) qWarning("the window did not become active");
        return *form;
    }
    int Rows() { return form->Grid().RowCount() - 1; }
    QString Name(int row) { return FromCp(form->Grid().Cell(1, row)); }
};

}  // namespace

class TestBusyClipboard : public QObject {
    Q_OBJECT

private slots:
    // Shift+F5 says the clipboard is busy, not empty; the copy stays for the next try.
    void pasteCommandSaysBusy()
    {
        Fixture f;
        MainWindow& form = f.Shown();
        form.OnWatchTick();  // past the first tick
        f.board->Copy(Copy("Cruiser"));
        f.board->busy = true;
        form.fleetGrid->setFocus();
        form.pasteAction->trigger();
        QCOMPARE(f.messages, QStringList({kBusy}));
        QCOMPARE(f.board->beeps, 1);
        QCOMPARE(f.Rows(), 1);
        QVERIFY(!f.board->text.isEmpty());

        f.board->busy = false;
        form.pasteAction->trigger();
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.Rows(), 2);
        QCOMPARE(f.Name(2), QString("Cruiser"));
        QVERIFY(f.board->text.isEmpty());

        // An empty clipboard is still told as empty.
        form.pasteAction->trigger();
        QCOMPARE(f.messages, QStringList({kBusy, "Пусто в Clipboard ..."}));
    }

    // The watch looks again, less often the longer the hold lasts, and pastes the copy once the
    // clipboard is free; the player is told nothing meanwhile.
    void watchWaitsOutTheHold()
    {
        Fixture f;
        MainWindow& form = f.Shown();
        QTRY_VERIFY_WITH_TIMEOUT(!form.firstTick, 3000);
        form.watchDelay->SetValue(55);
        QTest::mouseClick(form.watchBox, Qt::LeftButton);
        QVERIFY(form.watchBox->isChecked());

        f.board->busy = true;
        f.board->Copy(Copy("Cruiser"));
        constexpr int kHoldMs = 1200;
        QTimer::singleShot(kHoldMs, [&f] { f.board->busy = false; });
        QTRY_COMPARE_WITH_TIMEOUT(f.Rows(), 2, 6000);
        QCOMPARE(f.Name(2), QString("Cruiser"));
        QVERIFY(f.board->text.isEmpty());
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(" | ")));
        QCOMPARE(f.board->beeps, 0);

        // Looked again while held, but not at every 55 ms beat (that would be some 20 looks):
        // each wait longer than the one before.
        const std::vector<qint64>& at = f.board->busyReadsAt;
        QVERIFY2(at.size() >= 2 && at.size() <= 7, qPrintable(QString::number(at.size())));
        for (size_t i = 2; i < at.size(); ++i)
            QVERIFY2(at[i] - at[i - 1] > at[i - 1] - at[i - 2],
                     qPrintable(QStringLiteral("look %1 after %2 ms").arg(i).arg(at[i] - at[i - 1])));

        // Once free, the watch is back to its own delay: the next copy comes within a few beats.
        f.board->Copy(Copy("Scout"));
        QTRY_COMPARE_WITH_TIMEOUT(f.Rows(), 3, 400);
    }
};

QTEST_MAIN(TestBusyClipboard)
#include "busyclipboard_test.moc"
