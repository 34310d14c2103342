// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/Directory.h"
#include "files/Utf8.h"

// The entry of `items` whose name (`nameOf(item)`) the typed `text` names: as
// written, else in UTF-8, else with ASCII case ignored; the first such entry,
// or none. A name from the data folder may be Windows-1252 while the terminal
// types UTF-8.
template <typename T, typename NameOf>
const T* MatchName(const std::vector<T>& items, std::string_view text, NameOf nameOf) {
    for (const T& item : items) {
        if (nameOf(item) == text) return &item;
    }
    for (const T& item : items) {
        if (ToUtf8(nameOf(item)) == text) return &item;
    }
    for (const T& item : items) {
        if (EqualNoCase(ToUtf8(nameOf(item)), text)) return &item;
    }
    return nullptr;
}
