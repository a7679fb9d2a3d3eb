#pragma once
// The what-if screen's field rules that stand on the input masks and the call entry's
// reading of a row: the date edit's mask and the check of the fields before asking. The
// rest of the screen's rules are the core's (core/whatiflines.h).

#include <QString>

#include "tarvexcore/whatiflines.h"
#include "tarvexshared/masks.h"

namespace tarvex::whatif {

// The date edit's mask: month "/" day "/98". key is the last key pressed (Delete and
// Backspace put a lost "/" back); it becomes a blank when the text is rewritten. Beeps
// are counted in control.beeps. Nonzero when the text was rewritten.
int MaskDate(MaskControl& control, QString& stored, int& key);

// The first field of the question the rating service would refuse (FieldFault of
// core/whatiflines.h), read as the call entry reads a row; None when all would pass.
FieldFault CheckFields(const QString& minutes, const QString& time, const QString& date);

}  // namespace tarvex::whatif
