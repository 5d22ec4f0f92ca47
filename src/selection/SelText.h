#pragma once
// Text rules of the condition language: texts are single-byte Windows-1252,
// and upper-casing and comparisons without regard to case touch the ASCII
// letters only ("ä" stays "ä", "é" matches only "é").

#include <QString>

QString AsciiUpperCase(const QString& text);
bool AsciiSameText(const QString& a, const QString& b);
bool AsciiStartsText(const QString& text, const QString& prefix);
// Removes spaces (the space character only, no tabs or control characters)
// at both ends.
QString TrimSpaces(const QString& text);
