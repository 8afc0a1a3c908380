// The controls' objects for a screen reader and what the program installs for it (accessibility.h).
#include "app/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QTabBar>

#include "app/bevel.h"
#include "app/delayspinbox.h"
#include "app/partaccessible.h"

namespace {

// Chooses which object a screen reader gets for a widget or menu item and which events reach it.
// The functions in a11y leave marks as dynamic properties on widgets and actions. Factory reads
// them when Qt asks for an object, and FilterEvents reads them on each event. Install puts both in
// place. Since Qt keeps an object once it is made, a mark that decides its kind has to be set
// before the first query. Naming that would be wasted without a reader is queued in Waiting until
// one starts listening.
const char kHidden[] = "wmHiddenFromReaders";
const char kNeverFocused[] = "wmNeverFocused";
const char kLayoutOnly[] = "wmLayoutOnly";
const char kKeyedItem[] = "wmKeyedItem";

// A null object or one without the mark gives false: an unset property is an invalid QVariant, and
// toBool() turns that into false.
bool Flag(const QObject* o, const char* name) { return o && o->property(name).toBool(); }

// ---------------------------------------------------------------------------------------------
// The delay field: Qt gives a spin box of its own kind no value.

class DelayAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit DelayAccessible(DelaySpinBox* box) : QAccessibleWidget(box, QAccessible::SpinBox) {}
    DelaySpinBox* Box() const { return static_cast<DelaySpinBox*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return Box()->Text();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast is needed because the value interface is the second base and lies at another
        // address than this object; through void* the compiler can't correct the pointer. Without
        // this answer Qt would never reach currentValue and the limits.
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return Box()->Value(); }
    // A value that can't be converted reaches SetValue as 0, by the rule of QVariant::toInt.
    void setCurrentValue(const QVariant& value) override { Box()->SetValue(value.toInt()); }
    QVariant maximumValue() const override { return Box()->maxValue; }
    QVariant minimumValue() const override { return Box()->minValue; }
    QVariant minimumStepSize() const override { return 1; }
};

// ---------------------------------------------------------------------------------------------
// A container without the children that are only drawn for their look.

class FilteredAccessible : public QAccessibleWidget {
public:
    FilteredAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    // Built anew on each call, so childCount, child and indexOfChild follow children added,
    // removed or marked later. Child windows are left out, as they are not laid out inside this
    // one. With children A, a marked shadow and B the list is A, B, and B has index 1, not 2.
    QList<QWidget*> Shown() const
    {
        QList<QWidget*> out;
        for (QWidget* w : widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!w->isWindow() && !Flag(w, kHidden)) out << w;
        return out;
    }
    int childCount() const override { return int(Shown().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> shown = Shown();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // An object that is no widget casts to null, which is never in the list, so the answer is
        // -1.
        return child ? int(Shown().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }
};

// The notebook's tab bar. Qt's own says the current tab has the focus, while the bar never takes
// it: a reader would hear two focused objects.
class TabAccessible : public PartAccessible<QTabBar> {
public:
    TabAccessible(QTabBar* bar, int index) : PartAccessible(bar), index_(index) {}
    // The object stands for a position, not for a certain tab, and can outlive the tab: with three
    // tabs the object of index 2 turns invalid when one is closed, and valid again when another is
    // added.
    bool isValid() const override { return owner_ && index_ < owner_->count(); }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) return s;
        s.selectable = true;
        // Selection alone marks the current tab; focusable and focused stay unset on purpose.
        s.selected = owner_->currentIndex() == index_;
        s.invisible = !owner_->isVisible();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return owner_->tabText(index_).remove(u'&');
        if (t == QAccessible::Description) return owner_->tabToolTip(index_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect r = owner_->tabRect(index_);
        // tabRect is in the bar's coordinates, while a reader expects screen ones; only the corner
        // needs moving.
        return QRect(owner_->mapToGlobal(r.topLeft()), r.size());
    }

private:
    int index_;
};

class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override
    {
        // The tab objects were registered with Qt by child(), so they are released through their
        // ids and not with delete.
        for (QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
    }
    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }
    int childCount() const override { return Bar()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= Bar()->count()) return nullptr;
        // Position i in ids_ must hold the object of tab i, so any gap is filled in order: asked
        // first for index 2, this makes 0, 1 and 2. Later calls return the same objects. The list
        // doesn't shrink when tabs close; the check above hides the surplus, and it is used again
        // when tabs return.
        while (ids_.size() <= index)
            ids_ << QAccessible::registerAccessibleInterface(new TabAccessible(Bar(), int(ids_.size())));
        return QAccessible::accessibleInterface(ids_.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only objects already given out by child() can be found, since the comparison is by
        // pointer.
        for (qsizetype i = 0; i < ids_.size(); ++i)
            if (QAccessible::accessibleInterface(ids_.at(i)) == child) return int(i);
        return -1;
    }

private:
    // Mutable because child() is const yet makes objects on demand.
    mutable QList<QAccessible::Id> ids_;
};

// ---------------------------------------------------------------------------------------------
// An item of a popup menu with its key where a reader looks for it: Qt gives the key alone, which
// a reader takes for the path through the menus, not for the item's own key.

class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(QAction* action) : action_(action) {}
    QMenu* Menu() const
    {
        if (!action_) return nullptr;
        // An action can also belong to a window or a toolbar, so the first menu among its holders
        // is taken. An action in no menu makes the object invalid.
        for (QObject* o : action_->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o)) return menu;
        return nullptr;
    }
    bool isValid() const override { return Menu() != nullptr; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return Menu() ? Menu()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Menu()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override
    {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        QMenu* menu = Menu();
        if (!menu) return s;
        s.invisible = !menu->isVisible() || !action_->isVisible();
        s.disabled = !action_->isEnabled();
        s.focusable = !action_->isSeparator();
        // A popup menu moves its active item, not the widget focus, so the active item is reported
        // as the focused one.
        s.focused = s.focusable && menu->activeAction() == action_;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!action_) return {};
        if (t == QAccessible::Name) return QString(action_->text()).remove(u'&');
        if (t == QAccessible::Accelerator) return action_->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QMenu* menu = Menu();
        if (!menu) return {};
        const QRect r = menu->actionGeometry(action_);
        return QRect(menu->mapToGlobal(r.topLeft()), r.size());
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override
    {
        return action_ && !action_->isSeparator() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !action_ || !action_->isEnabled()) return;
        // The menu closes before the command runs, so a box the command opens doesn't come up
        // beneath an open popup. trigger() stays last: the command may delete the action, and
        // nothing here is used after it.
        if (QMenu* menu = Menu()) menu->hide();
        action_->trigger();
    }
    // "mnemonic;path;key": the item's key in the third place.
    QStringList keyBindingsForAction(const QString&) const override
    {
        const QString key = text(QAccessible::Accelerator);
        // Ctrl+O gives ";;Ctrl+O": the first two places are empty, the third holds the key. An
        // item without a key gives an empty list.
        return key.isEmpty() ? QStringList() : QStringList{QStringLiteral(";;") + key};
    }

private:
    // A reader may hold this object after the action is gone; the pointer then turns null, and the
    // methods test for that.
    QPointer<QAction> action_;
};

// Looks at direct children only, and Factory asks just when the frame's object is made. A child of
// a plain QFrame must therefore be marked before a reader first reaches the frame, or the frame
// keeps Qt's object with the copy in the tree.
bool HasHiddenChild(const QObject* o)
{
    for (const QObject* c : o->children())
        if (Flag(c, kHidden)) return true;
    return false;
}

QAccessibleInterface* Factory(const QString& key, QObject* object)
{
    // Qt asks by class name, from the object's own class up through its bases, until something is
    // returned. A null answer passes the question on to other factories and then to the base
    // class.
    const QMetaObject* asked = AskedClass(key, object);
    if (asked == &DelaySpinBox::staticMetaObject)
        if (auto* box = qobject_cast<DelaySpinBox*>(object)) return new DelayAccessible(box);
    // A bar that can take the focus keeps Qt's own object.
    if (asked == &QTabBar::staticMetaObject)
        if (auto* bar = qobject_cast<QTabBar*>(object); bar && bar->focusPolicy() == Qt::NoFocus)
            return new TabBarAccessible(bar);
    if (asked == &QAction::staticMetaObject && Flag(object, kKeyedItem))
        if (auto* action = qobject_cast<QAction*>(object)) return new MenuItemAccessible(action);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    // Tested before the bars and frames, so the mark wins on a BarPanel too.
    if (Flag(object, kLayoutOnly)) return new FilteredAccessible(widget, QAccessible::Client);
    // A bar is a grouping: as a frame a reader takes it for an inactive window and ignores the
    // focus inside it.
    if (asked == &BarPanel::staticMetaObject || (asked == &QFrame::staticMetaObject && HasHiddenChild(object)))
        return new FilteredAccessible(widget, QAccessible::Grouping);
    return nullptr;
}

// A handler installed before ours (a measurement's stand-in for a reader) gets what we pass on.
QAccessible::UpdateHandler outerHandler = nullptr;

// A field that hands the focus on at once would be announced after the control that took it.
void FilterEvents(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus && Flag(event->object(), kNeverFocused)) return;
    // Qt has already told the table of the change; the platforms ignore the event itself.
    if (event->type() == QAccessible::TableModelChanged) return;
    if (outerHandler) {
        outerHandler(event);
        return;
    }
    // updateAccessibility calls the installed handler instead of the platform. With ours left in
    // place it would come straight back here without end, so it is taken out for this one call and
    // put back after it.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&FilterEvents);
}

// The naming that waits for the first reader.
class Waiting : public QAccessible::ActivationObserver {
public:
    static Waiting& Instance()
    {
        static Waiting waiting;
        return waiting;
    }
    void Add(QObject* owner, std::function<void()> naming)
    {
        // The observer is registered exactly while the list has entries: the first entry registers
        // it, and activation removes it and empties the list.
        if (pending_.isEmpty()) QAccessible::installActivationObserver(this);
        pending_.append({owner, std::move(naming)});
    }
    void accessibilityActiveChanged(bool active) override
    {
        if (!active) return;
        QAccessible::removeActivationObserver(this);
        // The list is emptied before anything runs, so a naming that queues another one doesn't
        // change the list being walked. Each entry runs at most once, and is dropped if its owner
        // has been destroyed; the owner must not be null, as that looks the same.
        const auto pending = std::exchange(pending_, {});
        for (const auto& [owner, naming] : pending)
            if (owner) naming();
    }

private:
    QList<std::pair<QPointer<QObject>, std::function<void()>>> pending_;
};

}  // namespace

namespace a11y {

void WhenReaderListens(QObject* owner, std::function<void()> naming)
{
    if (QAccessible::isActive())
        naming();
    else
        Waiting::Instance().Add(owner, std::move(naming));
}

void Install()
{
    static bool installed = false;
    // exchange returns the old value, so only the first call goes on. A second pass would get
    // FilterEvents back as outerHandler, and the filter would then call itself forever.
    if (std::exchange(installed, true)) return;
    QAccessible::installFactory(&Factory);
    outerHandler = QAccessible::installUpdateHandler(&FilterEvents);
}

bool Listening() { return QAccessible::isActive(); }

void Name(QWidget* w, const QString& name, const QString& description)
{
    w->setAccessibleName(name);
    // An empty description leaves an earlier one standing.
    if (!description.isEmpty()) w->setAccessibleDescription(description);
}

void HideFromReaders(QWidget* w) { w->setProperty(kHidden, true); }

void NeverFocused(QWidget* w) { w->setProperty(kNeverFocused, true); }

void LayoutOnly(QWidget* w) { w->setProperty(kLayoutOnly, true); }

// Call once, after the menu is filled. Actions added later are neither marked nor announced, later
// changes of text or key don't reach the announcement, and a second call would connect a second
// announcement.
void NameMenu(QMenu* menu, const QString& name)
{
    menu->setAccessibleName(name);
    QStringList items;
    for (QAction* a : menu->actions()) {
        // Separators are marked too, so they get the same kind of object, with the separator role;
        // only the spoken list skips them.
        a->setProperty(kKeyedItem, true);
        if (a->isSeparator()) continue;
        const QString key = a->shortcut().toString(QKeySequence::NativeText);
        // "&Open" with Ctrl+O becomes "Open, Ctrl+O"; without a key it is just "Open". Joined
        // under the name "File", the menu is told as "File: Open, Ctrl+O; Close".
        items << QString(a->text()).remove(u'&') + (key.isEmpty() ? QString() : QStringLiteral(", ") + key);
    }
    // Opened, the menu is told with its items; the items are read as the player moves to them.
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [name, items] { Announce(name + QStringLiteral(": ") + items.join(QStringLiteral("; "))); });
}

}  // namespace a11y
