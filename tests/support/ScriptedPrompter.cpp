// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScriptedPrompter.h"

// Plays the user in front of message boxes. Expectations are queued first; each box shown is
// recorded, takes the front expectation and gets its scripted answer. Differences are gathered as
// text and nothing is thrown, so a test has to read the failures or the report to notice them.
void ScriptedPrompter::Expect(std::string text, std::string caption, int answer) {
    m_expected.push_back({std::move(text), std::move(caption), answer});
}

int ScriptedPrompter::MessageBox(const Prompt& prompt, BoxOwner owner) {
    return Record(prompt, owner, owner == BoxOwner::MainWindow ? "main" : "");
}

int ScriptedPrompter::Record(const Prompt& prompt, BoxOwner owner, std::string ownerName) {
    m_shown.push_back({prompt, owner, std::move(ownerName)});
    if (!m_expected.empty()) {
        Expected e = m_expected.front();
        m_expected.pop_front();
        // A box that differs still uses up its expectation and gets the scripted answer, so one
        // wrong box does not shift the ones after it.
        if (e.text != prompt.text || e.caption != prompt.caption) {
            m_failures.push_back("expected box [" + e.caption + "] \"" + e.text + "\", got [" +
                                 prompt.caption + "] \"" + prompt.text + "\"");
        }
        return e.answer;
    }
    if (!m_allowAny) {
        m_failures.push_back("unexpected box [" + prompt.caption + "] \"" + prompt.text + "\"");
    }
    // Reached under AllowAny too: a YesNo box is then answered IDYES, not IDOK.
    switch (prompt.buttons) {
        case BoxButtons::YesNo:
        case BoxButtons::YesNoCancel:
            return IDYES;
        case BoxButtons::MergeOverwriteCancel:
            return IDMERGE;
        case BoxButtons::DocumentCards:
        case BoxButtons::DocumentCardsDay:
            return IDDOCUMENT;
        default:
            return IDOK;
    }
}

void ScriptedPrompter::Reset() {
    m_expected.clear();
    m_shown.clear();
    m_failures.clear();
    m_allowAny = false;
}

std::string ScriptedPrompter::Report() const {
    std::string out;
    for (const std::string& f : m_failures) out += f + "\n";
    for (const Expected& e : m_expected)
        out += "expected box [" + e.caption + "] \"" + e.text + "\" never came\n";
    return out;
}
