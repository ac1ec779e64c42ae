#pragma once

#include <functional>
#include <string>

/// Tells how long a music file plays, in whole seconds; 0 for a file that cannot be read.
using AudioDurationProvider = std::function<int(const std::string& path)>;

/// Installs the provider that GetAudioDuration asks (the audio converter module at start-up,
/// a fake in tests); an empty one restores the default, which counts every file as one
/// second long, as the program does when the converter module is missing.
void SetAudioDurationProvider(AudioDurationProvider provider);

/// The duration of a music file in whole seconds from the installed provider. Safe from any
/// thread.
int GetAudioDuration(const std::string& path);

/// A duration asked of the audio converter module at `modulePath`, loaded for this one call
/// and freed after it: its GetFileTimeLength of the path; 0 when the module lacks that
/// function; 1 when the module cannot be loaded (every file then counts as one second).
int AudioDurationFromModule(const std::string& modulePath, const std::string& path);
