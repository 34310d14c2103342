// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Where Arvendo works: the folder given with --data; else the working
// directory when it holds "arvendo.cfg"; else the per-user data folder,
// filled from the installed sample on first use. Empty with `error` set when
// no folder can be used.
std::string ChooseDataFolder(const std::string& requested, const std::string& userFolder,
                             const std::string& sampleFolder, std::string& error);

// The per-user data folder: $XDG_DATA_HOME/Dravik/Arvendo, else
// ~/.local/share/Dravik/Arvendo (files/UserFolders.h); empty without either.
std::string UserDataFolder();

// The installed sample data folder, found from the program's own place (the
// folder of `argv0` when /proc/self/exe cannot be read; none without one);
// empty when there is none.
std::string SampleFolder(const std::string& argv0 = {});
