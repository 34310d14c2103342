// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>

#include "host/Prompter.h"

// The logic's message boxes as lines on the error stream: "arvendo-cli: " +
// caption + ": " + the text on one line. Nobody is there to press a button,
// so a box is answered as its default (first) button would be: OK or Yes; a
// box that asks says which answer it was given. A command that succeeds is
// silent: success notes (the information icon or none, no fault told, such
// as "File X correttamente salvato!" and the critical-hit tables' "DEBUG
// Info") are only shown when verbose; warnings, errors, questions and boxes
// that report faults always are.
class CStreamPrompter : public IPrompter {
  public:
    CStreamPrompter(std::ostream& err, bool verbose) : m_err(err), m_verbose(verbose) {}

    int MessageBox(const Prompt& prompt, BoxOwner owner = BoxOwner::None) override;

    // How many boxes were written (the hidden notes not counted).
    int Shown() const { return m_shown; }

  private:
    std::ostream& m_err;
    bool m_verbose;
    int m_shown = 0;
};
