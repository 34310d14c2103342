// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StreamPrompter.h"

#include "cli/CliText.h"
#include "files/EchoText.h"
#include "files/Utf8.h"
#include "text/Translate.h"

namespace {

int DefaultAnswer(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::YesNo:
        case BoxButtons::YesNoCancel:
            return IDYES;
        case BoxButtons::MergeOverwriteCancel:
            return IDMERGE;
        case BoxButtons::DocumentCards:
        case BoxButtons::DocumentCardsDay:
            return IDDOCUMENT;
        case BoxButtons::Ok:
        case BoxButtons::OkCancel:
            break;
    }
    return IDOK;
}

// A box that asks nothing, tells of no fault and shows the information icon
// or none.
bool IsSuccessNote(const Prompt& prompt) {
    return prompt.kind == BoxKind::Note && prompt.buttons == BoxButtons::Ok &&
           (prompt.icon == BoxIcon::None || prompt.icon == BoxIcon::Information);
}

}  // namespace

int CStreamPrompter::MessageBox(const Prompt& prompt, BoxOwner /*owner*/) {
    const int answer = DefaultAnswer(prompt.buttons);
    if (IsSuccessNote(prompt) && !m_verbose) return answer;

    std::string line = "arvendo-cli: ";
    // A box's text may hold names from the data: their control characters
    // are shown, never sent to the terminal.
    if (!prompt.caption.empty()) line += EscapeControls(ToUtf8(prompt.caption)) + ": ";
    line += EscapeControls(OneLine(ToUtf8(prompt.text)));
    if (prompt.buttons != BoxButtons::Ok)
        line += answer == IDYES     ? _(" [answered Yes]")
                : answer == IDMERGE ? _(" [answered Merge]")
                                    : _(" [answered OK]");
    m_err << line << '\n';
    ++m_shown;
    return answer;
}
