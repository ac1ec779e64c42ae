#pragma once

namespace media {

/// Sends libav's warnings and errors to the program's log (WriteLog) in place of the
/// terminal, for the whole process. Calling it again does no harm.
void LogAvMessagesToProgramLog();

/// Puts the program's route back after a module was unloaded (a module that routed libav
/// to its own code gives libav its printing back as it goes); nothing when the program
/// never asked for it.
void RestoreProgramAvLog();

}  // namespace media
