// SPDX-License-Identifier: GPL-3.0-or-later
#include <QString>
#include <string>

#include "files/TextFile.h"
#include "host/Prompter.h"
#include "platform/Text.h"
