#pragma once
// The blank form: the main menu picture shown in the frame before the first screen.

#include "view.h"

class CTarvexBlankDialog : public CTarvexView {
    Q_OBJECT
public:
    explicit CTarvexBlankDialog(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
