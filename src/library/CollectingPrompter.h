// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "host/Prompter.h"

// A prompter that shows nothing: the boxes the library reader would show
// (a configuration that does not load, a folder that cannot be read) are
// kept as texts for the import's or the export's report.
class CollectingPrompter : public IPrompter {
  public:
    int MessageBox(const Prompt& prompt, BoxOwner /*owner*/) override {
        texts.push_back(prompt.text);
        return IDOK;
    }
    std::vector<std::string> texts;
};
