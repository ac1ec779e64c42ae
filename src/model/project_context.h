#pragma once

#include <string>

/// What a slideshow asks of the project that holds it: the project manager implements it
/// and hands itself to every slideshow it makes; tests pass a small fake. Called on the
/// user-interface thread.
class ProjectContext {
public:
    virtual ~ProjectContext() = default;

    /// Marks the project as changed since it was last saved.
    virtual void SetModified() = 0;
    /// The run's working folder (its "temp" sub-folder holds the intermediate files).
    virtual std::string GetWorkingFolder() const = 0;
    /// The music that stands in for a music file that has gone missing.
    virtual std::string GetDefaultMusicPath() const = 0;
};
