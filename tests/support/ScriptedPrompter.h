// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "host/Prompter.h"

// A prompter for tests: every box must be expected, in order, with its exact
// text and caption; it answers with the scripted button. An unexpected box is
// recorded as a failure and answered with the first button.
class ScriptedPrompter : public IPrompter {
  public:
    struct Shown {
        Prompt prompt;
        BoxOwner owner;
        std::string ownerName;  // objectName of the owner window, if any
    };

    void Expect(std::string text, std::string caption, int answer = IDOK);
    // Accepts any box and answers IDOK; for tests that only count boxes.
    void AllowAny(bool allow = true) { m_allowAny = allow; }

    int MessageBox(const Prompt& prompt, BoxOwner owner = BoxOwner::None) override;
    int Record(const Prompt& prompt, BoxOwner owner, std::string ownerName);

    const std::vector<Shown>& shown() const { return m_shown; }
    const std::vector<std::string>& failures() const { return m_failures; }
    // Expected boxes that never came.
    std::size_t pending() const { return m_expected.size(); }
    void Reset();
    // The failures and the expected boxes that never came, one a line, for
    // an assertion's message.
    std::string Report() const;

  private:
    struct Expected {
        std::string text;
        std::string caption;
        int answer;
    };
    std::deque<Expected> m_expected;
    std::vector<Shown> m_shown;
    std::vector<std::string> m_failures;
    bool m_allowAny = false;
};
