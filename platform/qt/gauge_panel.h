// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/qt/mouse_label.h"

namespace tapisto {

// The countdown gauge: a sunken panel with a bar whose share is the fill
// percentage, drawn in the fill colour. It reports the mouse as the labels
// do, for the same handlers.
class QtGaugePanel : public MouseLabel {
    Q_OBJECT
public:
    explicit QtGaugePanel(QWidget* parent = nullptr);

    void setFillPercent(int percent);
    void setFillColor(uint32_t bgr);
    int fillPercent() const { return percent_; }
    uint32_t fillColor() const { return bgr_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int percent_ = 0;
    uint32_t bgr_ = 0x00FF0000;
};

}  // namespace tapisto
