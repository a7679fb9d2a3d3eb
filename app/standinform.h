#pragma once
// The stand-in of a screen that is not built yet: a base form with the screen's title,
// its "&Main Menu" button and the frame's usual painting, so every screen command
// switches from the first day.

#include "baseform.h"

class CTarvexStandInForm : public CTarvexBaseForm {
    Q_OBJECT
public:
    CTarvexStandInForm(const QString& title, unsigned dialogId);
};
