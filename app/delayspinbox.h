// The polling delay field. Its text is free: the keyboard types only digits, signs and ".",
// but a pasted text stays as it is and reads as the lower bound. Leaving the field never puts
// back an old value on its own; the window's exit handler decides what the field shows.
#pragma once

#include <QAbstractSpinBox>

class DelaySpinBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit DelaySpinBox(QWidget* parent = nullptr);

    int minValue = 55;
    int maxValue = 3000;

    int Value() const;         // the text as a whole number; minValue when it is none
    void SetValue(int value);  // writes the value's decimal text, brought into the range first
    QString Text() const;
    void SetText(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    StepEnabled stepEnabled() const override;

signals:
    void Entered();
    void Exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
