#include "appboxes.h"

#include <grendal/messagebox.h>

#include "tarvexshared/modalboxes.h"

namespace tarvex {

unsigned RunControlsMessageBox(QWidget* parent, CustomBox& box) {
    CTarvexMessageBox dialog;
    dialog.SetTitle(box.title);
    dialog.SetMessage(box.text);
    dialog.SetType(box.type);
    // A box that names no buttons keeps the button set of its type.
    bool named = false;
    for (const QString& name : box.buttonNames) named = named || !name.isEmpty();
    if (named) {
        dialog.SetButtonNames(box.buttonNames[0], box.buttonNames[1], box.buttonNames[2],
                              box.buttonNames[3]);
        dialog.SetButtonIDs(box.buttonIds[0], box.buttonIds[1], box.buttonIds[2], box.buttonIds[3]);
    }
    if (!box.checkText.isEmpty()) dialog.SetCheckBoxInfo(box.checkText, box.checked);
    dialog.SetChecked(box.checked);
    const unsigned answer = dialog.DoModal(parent);
    box.checked = dialog.GetChecked();
    return answer;
}

}  // namespace tarvex
