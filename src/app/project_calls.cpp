/*
 * Saving and loading here just log a line and return false; the audio calls do nothing.
 */
#include "app/project_calls.h"

#include "model/log.h"

namespace project_calls {

bool SaveProject() {
    WriteLog("Projects can not be saved yet");
    return false;
}

bool LoadProject() {
    WriteLog("Projects can not be opened yet");
    return false;
}

void PlayProjectAudio() {}

void StopAudio() {}

}  // namespace project_calls
