/*
 * Keeps no number of its own: the line edit's text is the whole state, read through DelayValue
 * when a value is needed and written back as clamped decimal text. Stepping and the arrows' state
 * both rest on that reading. Validation turns nothing away, so the key filter alone limits typing,
 * and focus changes go out as signals for the owner to act on.
 */
#include "app/delayspinbox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "app/qtext.h"
#include "text/delayfield.h"

DelaySpinBox::DelaySpinBox(QWidget* parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setKeyboardTracking(true);
}

int DelaySpinBox::Value() const { return DelayValue(ToCp(Text())); }

void DelaySpinBox::SetValue(int value) { SetText(QString::number(std::clamp(value, minValue, maxValue))); }

QString DelaySpinBox::Text() const { return lineEdit()->text(); }

void DelaySpinBox::SetText(const QString& text)
{
    // QLineEdit::setText moves the cursor to the end and drops the selection and the undo history,
    // so an unchanged text is left alone.
    if (lineEdit()->text() != text) lineEdit()->setText(text);
    update();
}

void DelaySpinBox::stepBy(int steps)
{
    // SetValue clamps the sum: 10 steps up from 2995 ask for 3005 and write 3000.
    SetValue(Value() + steps);
    selectAll();
}

// Every text may stand; what it means is decided when it is read.
QValidator::State DelaySpinBox::validate(QString&, int&) const { return QValidator::Intermediate; }

void DelaySpinBox::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled DelaySpinBox::stepEnabled() const
{
    if (isReadOnly() || !isEnabled()) return StepNone;
    const int v = Value();
    StepEnabled e = StepNone;
    if (v < maxValue) e |= StepUpEnabled;
    if (v > minValue) e |= StepDownEnabled;
    return e;
}

void DelaySpinBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Keys such as Backspace carry unprintable text or none, and shortcuts carry a modifier; both
    // go on to the base class.
    if (!command && !typed.isEmpty() && typed.at(0).isPrint()) {
        for (QChar c : typed) {
            const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
            if (!allowed) {
                event->accept();
                return;
            }
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void DelaySpinBox::focusInEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusInEvent(event);
    // A popup or another window taking the keyboard for a while is no entering and leaving.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) emit Entered();
}

void DelaySpinBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) emit Exited();
}
