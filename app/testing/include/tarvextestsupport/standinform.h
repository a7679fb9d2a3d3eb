#pragma once
// A plain screen for tests of the frame: a base form with a screen's title, its
// "&Main Menu" button and the frame's usual painting.

#include "baseform.h"

class CTarvexStandInForm : public CTarvexBaseForm {
    Q_OBJECT
public:
    CTarvexStandInForm(const QString& title, unsigned dialogId);
};
