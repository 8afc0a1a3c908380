// A part of a widget with no object of its own and no children: a caption, a cell, a tab.
#pragma once

#include <QAccessible>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

template <class W>
class PartAccessible : public QAccessibleInterface {
public:
    explicit PartAccessible(W* owner) : owner_(owner) {}
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

protected:
    QPointer<W> owner_;
};

// Qt asks a factory with each class name of the object in turn, the most derived first; key tells
// which of the object's classes is asked for now.
inline const QMetaObject* AskedClass(const QString& key, const QObject* object)
{
    const QMetaObject* mo = object->metaObject();
    while (mo && key != QLatin1String(mo->className())) mo = mo->superClass();
    return mo;
}
