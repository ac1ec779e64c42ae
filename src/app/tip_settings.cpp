/*
 * Joins the program folder and the tips file name.
 */
#include "app/tip_settings.h"

#include "platform/sys/paths.h"

std::string TipsFilePath() {
    return sys::JoinPath(sys::ProgramFolder(), tips::kFileName);
}
