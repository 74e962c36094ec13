#pragma once

#include <cstdint>

#include <QWidget>

namespace tapisto {

// The countdown gauge: a sunken panel with a bar whose share is the fill
// percentage, drawn in the fill colour.
class GaugePanel : public QWidget {
    Q_OBJECT
public:
    explicit GaugePanel(QWidget* parent = nullptr);

    void setFillPercent(int percent);
    void setFillColor(uint32_t bgr);
    int fillPercent() const { return percent_; }
    uint32_t fillColor() const { return bgr_; }

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int percent_ = 0;
    uint32_t bgr_ = 0x00FF0000;
};

}  // namespace tapisto
