#pragma once

#include <string>

#include "app/registry.h"
#include "app/tips/tip_of_the_day.h"

class wxWindow;

/// The tip of the day's values in the program's registry (settings.ini).
class RegistryTipStore final : public tips::TipStore {
public:
    RegistryTipStore() = default;
    explicit RegistryTipStore(std::string path) : m_registry(std::move(path)) {}
    std::optional<std::string> ReadKeyValue(std::string_view key) const override {
        return m_registry.ReadKeyValue(key);
    }
    bool WriteKeyValue(std::string_view key, std::string_view value) override {
        return m_registry.WriteKeyValue(key, value);
    }

private:
    Registry m_registry;
};

/// The tips file of the running program.
std::string TipsFilePath();
