#pragma once

#include <string>
#include <vector>

#include "controls/url_launcher.h"

/// Records the addresses handed to the browser and answers with a fixed code; installed
/// for its lifetime.
class FakeUrlLauncher final : public UrlLauncher {
public:
    explicit FakeUrlLauncher(int answer) : m_answer(answer) { InstallUrlLauncher(this); }
    ~FakeUrlLauncher() override { InstallUrlLauncher(nullptr); }
    FakeUrlLauncher(const FakeUrlLauncher&) = delete;
    FakeUrlLauncher& operator=(const FakeUrlLauncher&) = delete;

    int Launch(const std::string& url) override {
        launched.push_back(url);
        return m_answer;
    }

    std::vector<std::string> launched;

private:
    int m_answer;
};
