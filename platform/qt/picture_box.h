// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

namespace tapisto {

// A box that keeps what was printed on it across repaints.
class QtPictureBox : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    void Cls();
    // Prints a number at the top left, as the runtime prints one: a leading
    // blank for a number that is not negative.
    void Print(int number);
    QString printed() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace tapisto
