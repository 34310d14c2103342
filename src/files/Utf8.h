#pragma once

#include <string_view>

// Whether `s` is well-formed UTF-8: no overlong two-byte forms, nothing past
// U+10FFFF, no sequence cut short. Text from files is shown as UTF-8 when it
// is, and as Windows-1252 otherwise.
bool IsValidUtf8(std::string_view s);
