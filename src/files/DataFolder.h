// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Where Arvendo works: the folder given with --data; else the working
// directory when it holds "arvendo.cfg"; else the per-user data folder,
// filled from the installed sample on first use. Empty with `error` set when
// no folder can be used.
std::string ChooseDataFolder(const std::string& requested, const std::string& userFolder,
                             const std::string& sampleFolder, std::string& error);
