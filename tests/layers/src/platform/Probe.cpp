// SPDX-License-Identifier: GPL-3.0-or-later
#include <QWidget>

#include "files/TextFile.h"
#include "routing/SpellRef.h"
#include "spells/ui/GlobalViewDlg.h"
