// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/ui/SpellBookManagerDlg.h"
#include "cli/Cli.h"
#include "routing/SpellMessages.h"
#include "search/ui/SpellSearchSheet.h"
#include "spells/ui/GlobalViewDlg.h"
