// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "host/Profile.h"
#include "host/Prompter.h"
#include "host/RandomSource.h"

// The services the windows share: the prompter, the profile, the random source
// and the main window. The application installs the real ones; tests install
// doubles.

// A prompter that can also put a box on a given window.
class PlatformPrompter : public IPrompter {
  public:
    int MessageBox(const Prompt& prompt, BoxOwner owner = BoxOwner::None) override;
    virtual int MessageBoxFor(QWidget* owner, const Prompt& prompt) = 0;
};

// Message boxes on screen.
class QtPrompter : public PlatformPrompter {
  public:
    int MessageBoxFor(QWidget* owner, const Prompt& prompt) override;
};

// The profile in an INI file below the organisation "Dravik" and the
// application's name: ~/.config/Dravik/arvendo.conf.
class SettingsProfile : public IProfile {
  public:
    int GetProfileInt(const std::string& section, const std::string& entry,
                      int defaultValue) override;
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value) override;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;
};

PlatformPrompter& Prompter();
void SetPrompter(std::unique_ptr<PlatformPrompter> prompter);
IProfile& Profile();
void SetProfile(std::unique_ptr<IProfile> profile);
IRandomSource& Random();
// Installs a random source (nullptr: the real generator), not seeded yet.
void SetRandom(std::unique_ptr<IRandomSource> random);
// Seeds the shared random source; RandomSeeded tells whether anything has
// since it was installed, so that a window rolling before any Dice Roller
// opened can seed it the way the Dice Roller does, and only then.
void SeedRandom(std::uint32_t seed);
bool RandomSeeded();

QWidget* AfxGetMainWnd();
void SetMainWnd(QWidget* mainWnd);

// A box owned by `owner` (nullptr: no owner).
int AfxMessageBox(QWidget* owner, const Prompt& prompt);

// The wait cursor for the lifetime of the object.
class CWaitCursor {
  public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
