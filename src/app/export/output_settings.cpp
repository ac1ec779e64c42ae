/*
 * Gathers the settings list's cells into profile option texts, pairing each cell with the
 * kSettingsRows entry of the same index, and maps frame-rate texts to TV standards.
 */
#include "app/export/output_settings.h"

#include "model/project_setting.h"

ProfileTexts TextsFromSettingsRows(const std::array<std::string, kSettingsRowCount>& values) {
    ProfileTexts texts;
    for (std::size_t row = 0; row < kSettingsRows.size(); ++row)
        if (!kSettingsRows[row].heading) texts[kSettingsRows[row].option] = values[row];
    return texts;
}

int TvStandardForFrameRate(std::string_view frameRate, int current) {
    if (frameRate == "29.97") return kTvNtsc;
    if (frameRate == "25") return kTvPal;
    return current;
}
