#include "cli/StreamPrompter.h"

#include "cli/CliText.h"

namespace {

int DefaultAnswer(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::YesNo:
        case BoxButtons::YesNoCancel:
            return IDYES;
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
    if (!prompt.caption.empty()) line += ToUtf8(prompt.caption) + ": ";
    line += OneLine(ToUtf8(prompt.text));
    if (prompt.buttons != BoxButtons::Ok)
        line += answer == IDYES ? " [answered Yes]" : " [answered OK]";
    m_err << line << '\n';
    ++m_shown;
    return answer;
}
