/*
 * Binds F1 to a shortcut the dialog owns, so the key and its stored function end with the dialog;
 * the fixed-id form wraps its number in a function.
 */
#include "helpkey.h"

#include <QShortcut>
#include <QWidget>

#include "tarvexshared/help.h"

namespace tarvex {

void AddHelpKey(QWidget* dialog, std::function<unsigned()> context) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, dialog,
                     [context = std::move(context)] { Help::Get().ShowHelp(context()); });
}

void AddHelpKey(QWidget* dialog, unsigned context) {
    AddHelpKey(dialog, [context] { return context; });
}

}  // namespace tarvex
