/*
 * Sets its flag before showing the box, so repeat calls return early.
 */
#include "data/SaveNotice.h"

#include "engine/platform/Dialogs.h"

void SaveFailureNotice::tell() {
    if (told_)
        return;
    told_ = true;
    engine::showMessageBox(kProgressNotSaved, "");
}
