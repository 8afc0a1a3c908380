// What a command did, for a reader (accessibility.h): a notification that appears with its text.
// Orca speaks a notification as it shows (a changed description would have done on Qt 6.8, which
// tells its text; Qt 6.4 sends the object instead, and Orca reads nothing of it).
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/accessibility.h"
#include "app/partaccessible.h"

namespace {

const char kAnnounced[] = "wmAnnounced";

// Its own class name: Qt's factory answers for a plain QWidget before ours.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent) : QWidget(parent) {}
};

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? widget()->property(kAnnounced).toString() : QString();
    }
};

QAccessibleInterface* Factory(const QString& key, QObject* object)
{
    if (AskedClass(key, object) != &Announcer::staticMetaObject) return nullptr;
    auto* announcer = qobject_cast<Announcer*>(object);
    return announcer ? new AnnouncerAccessible(announcer) : nullptr;
}

// Runs once, when the window it watches becomes active.
class OnActivation : public QObject {
public:
    OnActivation(QWidget* window, std::function<void()> run) : QObject(window), run_(std::move(run))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && run_) {
            std::exchange(run_, {})();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> run_;
};

}  // namespace

namespace a11y {

std::function<void(const QString&)> announced;

void Announce(const QString& text)
{
    if (text.isEmpty()) return;
    if (announced) announced(text);
    if (!Listening()) return;
    // After what the command queued for a reader (its rows, the focused cell): an event after the
    // message would cut it short.
    QMetaObject::invokeMethod(
        qApp, [text] { Say(text); }, Qt::QueuedConnection);
}

void AnnounceWhenActive(QWidget* window, const QString& text, int afterMs)
{
    if (!Listening()) return Announce(text);  // no reader: no wait either
    const auto announce = [window = QPointer<QWidget>(window), text, afterMs] {
        if (afterMs <= 0)
            Announce(text);
        else
            QTimer::singleShot(afterMs, window, [text] { Announce(text); });
    };
    if (window->isActiveWindow()) {
        announce();
        return;
    }
    new OnActivation(window, announce);
}

void Say(const QString& text)
{
    if (!Listening()) return;
    QWidget* window = QApplication::activeWindow();
    if (!window) return;
    static const bool installed = (QAccessible::installFactory(&Factory), true);
    (void)installed;
    // One empty, unseen widget per window: shown again with each text, which a reader speaks.
    auto* announcer = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcer) {
        announcer = new Announcer(window);
        announcer->setObjectName(QStringLiteral("announcer"));
        announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
        announcer->setFocusPolicy(Qt::NoFocus);
        announcer->setGeometry(0, 0, 0, 0);
    }
    announcer->hide();
    announcer->setProperty(kAnnounced, text);
    announcer->show();
}

}  // namespace a11y

#include "announce.moc"
