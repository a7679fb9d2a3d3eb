/*
 * Registers four resource sets, outside any namespace as Q_INIT_RESOURCE requires.
 */
#include "appresources.h"

#include <QtGlobal>

void TarvexInitResources() {
    Q_INIT_RESOURCE(app);
    Q_INIT_RESOURCE(TarvexTexts);
    Q_INIT_RESOURCE(TarvexPictures);
    Q_INIT_RESOURCE(TarvexHelp);
}
