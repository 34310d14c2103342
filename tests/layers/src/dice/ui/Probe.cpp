// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainFrame.h"
#include "dice/DiceRoll.h"
#include "dice/ui/DiceRollerDlg.h"
#include "platform/Dialog.h"
