// SPDX-License-Identifier: GPL-3.0-or-later
#include <QWidget>
#include <nlohmann/json.hpp>

#include "files/TextFile.h"
#include "routing/SpellRef.h"
#include "spells/ui/GlobalViewDlg.h"
