// SPDX-License-Identifier: GPL-3.0-or-later
#include <QString>
#include <nlohmann/json.hpp>

#include "library/ListReaders.h"
#include "spells/SpellFile.h"
#include "spells/ui/SpellViewDlg.h"
