#pragma once
// RTF, the document format of rich-text views, read into a QTextDocument.
//
// Qt reads HTML and Markdown into its documents but no RTF, so this is a
// small reader of our own. It takes the text and the formatting that
// reports use: paragraphs (\par, \pard, \line, \tab, table cells and rows as
// tabs and paragraphs), alignment (\ql \qr \qc \qj), indents (\li \ri \fi in
// twips), bold, italic, underline and strike-out (\b \i \ul \strike, each
// ended by a 0 argument, \ulnone), size (\fs in half points), font (\f, \deff
// and the font table), colour (\cf and the colour table), \plain, bytes of
// the document's or the font's code page (\'xx after \ansicpg or \fcharset,
// also as raw bytes) and Unicode (\uN with its \ucN replacement characters),
// and a few named characters (\bullet, \emdash, quotes). Everything else is
// left out: pictures, objects, style sheets, information, headers, field
// instructions and every destination marked \*.
//
// Bounded whatever the bytes: one pass; groups nest at most kMaxDepth deep
// (deeper ones are read as if they were not groups), numbers are clamped to
// what they can mean, font and colour tables keep at most kMaxTableEntries,
// and the text stops at maxChars characters (truncated is then set). Broken
// RTF (unbalanced braces, cut-off words) reads as far as it makes sense and
// never throws. Bytes that are no RTF are read as windows-1252 text. Words
// longer than 256 characters get an invisible break opportunity (U+200B)
// every 256 characters, so laying them out costs linear time.
//
// Font sizes go into the document in points, lengths (indents, spacing) in
// pixels at 96 per inch times lengthScale: laid out on a device of
// 96 * lengthScale dots per inch, the document's pixels are the page's
// times lengthScale. Cost O(bytes). Needs a QGuiApplication (fonts). UI
// thread only.

#include <QByteArray>
#include <QString>
#include <functional>

class QTextDocument;

namespace rpt::engine {

struct RtfReadResult {
    bool truncated = false;  // the text was longer than maxChars
};

constexpr int kRtfMaxDepth = 64;
constexpr int kRtfMaxTableEntries = 4096;

// Reads rtf into document (emptied first). familyFor maps the font names of
// the document to the families to draw with (none: as named).
RtfReadResult readRtf(const QByteArray& rtf, QTextDocument& document,
                      const std::function<QString(const QString&)>& familyFor = {}, int maxChars = 1'000'000,
                      double lengthScale = 1);

}  // namespace rpt::engine
