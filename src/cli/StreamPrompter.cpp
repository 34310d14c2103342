#include "cli/StreamPrompter.h"

#include "cli/CliText.h"

namespace {

constexpr char kDebugCaption[] = "DEBUG Info";

int DefaultAnswer(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::YesNo:
        case BoxButtons::YesNoCancel:
            return IDYES;
        case BoxButtons::MergeOverwriteCancel:
            return IDMERGE;
        case BoxButtons::Ok:
        case BoxButtons::OkCancel:
            break;
    }
    return IDOK;
}

}  // namespace

int CStreamPrompter::MessageBox(const Prompt& prompt, BoxOwner /*owner*/) {
    const int answer = DefaultAnswer(prompt.buttons);
    if (prompt.caption == kDebugCaption && !m_verbose) return answer;

    std::string line = "arvendo-cli: ";
    if (!prompt.caption.empty()) line += ToUtf8(prompt.caption) + ": ";
    line += OneLine(ToUtf8(prompt.text));
    if (prompt.buttons != BoxButtons::Ok)
        line += answer == IDYES     ? " [answered Yes]"
                : answer == IDMERGE ? " [answered Merge]"
                                    : " [answered OK]";
    m_err << line << '\n';
    ++m_shown;
    return answer;
}
