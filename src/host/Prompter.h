// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What the logic asks of its host when it must tell the user something: a
// message box with a fixed text and caption. The host shows it and returns the
// button pressed.

enum class BoxIcon { None, Stop, Information, Exclamation, Question };
// MergeOverwriteCancel: the choice when a file changed on disk since it was
// read; Merge is the default button. DocumentCards: how to print a book;
// closing the box answers IDCANCEL. DocumentCardsDay: the same with a third
// answer, the day's spells as cards.
enum class BoxButtons {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    MergeOverwriteCancel,
    DocumentCards,
    DocumentCardsDay
};
// Which window a box belongs to. The logic knows no windows; it can only ask
// for no owner or for the main window.
enum class BoxOwner { None, MainWindow };

// The buttons' results. OK and Cancel share their numbers with the dialogs'
// OK and Cancel buttons, so a box's answer and a dialog's result compare alike.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDMERGE = 100;
inline constexpr int IDOVERWRITE = 101;
inline constexpr int IDDOCUMENT = 102;
inline constexpr int IDCARDS = 103;
inline constexpr int IDDAYCARDS = 104;

// What a box tells: a note (a success, a piece of information) or a fault (a
// step that failed, errors counted). The icon mostly says which, but several
// of the fixed boxes report faults with no icon at all; those say it here.
enum class BoxKind { Note, Fault };

struct Prompt {
    std::string text;
    std::string caption;  // empty: the application's name
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    BoxKind kind = BoxKind::Note;
};

class IPrompter {
  public:
    virtual ~IPrompter() = default;
    virtual int MessageBox(const Prompt& prompt, BoxOwner owner = BoxOwner::None) = 0;
};
