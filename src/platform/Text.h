#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one place where the logic's byte strings meet Qt's text. Bytes that are
// valid UTF-8 show as UTF-8; anything else is taken as Windows-1252, so that
// spell files written in that code page show their accented letters. Text the
// user types is stored as UTF-8.
QString ToQt(std::string_view bytes);
std::string FromQt(const QString& text);
