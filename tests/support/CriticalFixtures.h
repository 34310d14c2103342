// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A critical-hit file whose line i reads "line i".
inline std::string NumberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// The text of the "DEBUG Info" box for table t, group a, severity s.
inline std::string DebugBox(int t, int a, int s, const std::string& line) {
    return "Tabella considerata = " + std::to_string(t) +
           "\nLocazione considerata = " + std::to_string(a) +
           "\nDanno considerata = " + std::to_string(s) + "\n\nStringa prelevata = " + line;
}
