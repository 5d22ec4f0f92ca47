/*
 * Turns RTF bytes into the blocks and formatted fragments of a QTextDocument, or plain lines when
 * no RTF header is found. A single pass over the bytes sends braces, control words and text to a
 * group state that is saved at '{' and restored at '}'. Text waits in two buffers, raw code-page
 * bytes and then decoded characters, and reaches the document only when the format changes or a
 * paragraph ends. Both buffers therefore have to be flushed before the state that describes them
 * changes. Sizes, numbers, tables, nesting and text length are bounded, so damaged input costs
 * limited work.
 */
#include "platform/report/engine/RtfReader.h"

#include "platform/report/model/Hex.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>
#include <vector>

namespace rpt::engine {

namespace {

// Characters of a word after which an invisible break opportunity follows.
constexpr int kLongWord = 256;

// Where the text of a group goes.
enum class Destination : quint8 { Text, FontTable, ColorTable, Skip };

// Compared as a whole to decide whether waiting text must be inserted before the state changes, so
// a field added here takes part in that test by itself.
struct CharState {
    int font = -1;
    int halfPoints = 24;  // RTF's default of 12 points
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0;  // into the colour table; 0 is the automatic colour
    bool operator==(const CharState& other) const = default;
};

// Takes effect when the paragraph ends, not where the control word stands: endParagraph() turns
// the values of that moment into the block format.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0, before = 0, after = 0;  // twips
};

// Everything a '{' saves and its '}' brings back. What must survive the end of a group, such as
// the font and colour tables, belongs in Reader instead.
struct GroupState {
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;  // \uc: replacement characters after a \u
};

// Filled in parts while the font table is read: the code page as soon as \fcharset or \cpg is met,
// the name when commitFont() runs. Either may stay unset.
struct FontEntry {
    QString name;
    int codePage = 0;  // 0: the document's
};

// Words that open a group whose content is not text of the document.
constexpr const char* kSkippedDestinations[] = {
    "stylesheet", "info",    "pict",       "object",    "header",    "headerl",   "headerr",      "headerf",
    "footer",     "footerl", "footerr",    "footerf",   "footnote",  "fldinst",   "listtable",    "listoverridetable",
    "revtbl",     "rsidtbl", "generator",  "xmlnstbl",  "themedata", "datastore", "latentstyles", "colorschememapping",
    "filetbl",    "pn",      "template",   "userprops", "docvar",    "xe",        "tc",           "private",
    "nonshppict", "shpinst", "annotation", "atnid",     "atnauthor", "bkmkstart", "bkmkend",      "txe",
    "mmathPr",
};

struct NamedCharacter {
    const char* word;
    char16_t character;
};
constexpr NamedCharacter kNamedCharacters[] = {
    {"bullet", u'\u2022'},  {"emdash", u'\u2014'},    {"endash", u'\u2013'},    {"lquote", u'\u2018'},
    {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'},
    {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},   {"tab", u'\t'},           {"cell", u'\t'},
    {"line", u'\u2028'},  // a line break inside the paragraph
};

// The code page of a font's \fcharset (0: the document's).
int codePageOfCharset(int charset)
{
    // Charsets without a line here give 0, so codePage() uses the document's: with \ansicpg1251,
    // text in a font of \fcharset0 is decoded as windows-1251.
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 850;
    default:
        return 0;
    }
}

// The default case builds the name from the number, so 1250 gives "windows-1250". A number that is
// no code page gives a name no codec has, which decodeBytes() has to cope with.
QByteArray codecName(int codePage)
{
    switch (codePage) {
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "EUC-KR";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 437:
    case 850:
        return "IBM" + QByteArray::number(codePage);
    case 65001:
        return "UTF-8";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

// Has two fallbacks, windows-1252 when the codec is unknown and Latin-1 when that is missing too,
// so text with a strange code page still yields characters.
QString decodeBytes(const QByteArray& bytes, int codePage)
{
    QStringDecoder decoder(codecName(codePage).constData());
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

// Plain ASCII ranges keep bytes from 0x80 out of control words whatever the locale is.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A reader serves one document: its position, tables and counters are set up once and read() uses
// them up.
class Reader {
public:
    Reader(const QByteArray& rtf, QTextDocument& document, const std::function<QString(const QString&)>& familyFor,
           int maxChars, double lengthScale)
        : m_in(rtf), m_cursor(&document), m_familyFor(familyFor), m_maxChars(std::max(0, maxChars)),
          m_pixelsPerTwip(lengthScale / 15)
    {
    }

    RtfReadResult read();

private:
    // The parts of the grammar:
    //   file    -> '{' item* '}'
    //   item    -> group | control | text
    //   group   -> '{' item* '}'
    //   control -> '\' letters [ '-' ] digits* [ ' ' ] | '\' symbol | '\'' hex hex
    void openGroup();
    bool closeGroup();  // false at the end of the document
    void control();
    void controlWord(const QByteArray& word, bool hasArgument, int argument);
    void character(QChar c);
    void codePageByte(char byte);

    void flushBytes();
    void flushText();
    void endParagraph();
    void commitFont();
    QTextCharFormat charFormat() const;
    QTextBlockFormat blockFormat() const;
    int codePage() const;
    // Clamps the argument of a control word, or takes the fallback when it has none: \fs5000 gives
    // 2000 half-points, a bare \fs gives 24.
    int number(int low, int high, bool hasArgument, int argument, int fallback) const
    {
        return hasArgument ? std::clamp(argument, low, high) : fallback;
    }

    // A reference, as is m_familyFor: the bytes and the function must outlive the reader.
    const QByteArray& m_in;
    qsizetype m_at = 0;
    QTextCursor m_cursor;
    const std::function<QString(const QString&)>& m_familyFor;
    const int m_maxChars;
    // Set from lengthScale / 15: at a scale of 3 a twip is 0.2 pixels, so an indent of 720 twips
    // becomes 144.
    const double m_pixelsPerTwip;
    int m_chars = 0;
    bool m_truncated = false;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_flatGroups = 0;  // groups beyond kRtfMaxDepth, read as if they were none
    int m_documentCodePage = 1252;
    int m_defaultFont = -1;
    int m_unicodeSkipLeft = 0;
    int m_wordLength = 0;  // characters since the last blank

    QHash<int, FontEntry> m_fonts;
    int m_fontEntry = -1;  // the font table's entry being read
    QString m_fontName;
    std::vector<QColor> m_colors;  // an invalid colour: automatic
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;

    QString m_text;      // waiting to be inserted with the current format
    QByteArray m_bytes;  // code-page bytes waiting to be decoded
};

// Ends at the brace that closes the outermost group, at the character limit, or at the end of the
// input, so unclosed groups do no harm. Bytes after the last brace are not read.
RtfReadResult Reader::read()
{
    while (m_at < m_in.size() && !m_truncated) {
        const char c = m_in[m_at];
        if (c == '{') {
            ++m_at;
            openGroup();
        } else if (c == '}') {
            ++m_at;
            if (!closeGroup())
                break;
        } else if (c == '\\') {
            ++m_at;
            control();
        } else {
            ++m_at;
            // Line ends in the source only wrap the RTF and are no text; a paragraph needs \par or
            // a backslash before the line end.
            if (c == '\r' || c == '\n' || c == '\0')
                continue;
            if (uchar(c) >= 0x80)
                codePageByte(c);
            else
                character(QChar::fromLatin1(c));
        }
    }
    // Bytes come first, since decoding them adds to the text that flushText() inserts.
    flushBytes();
    flushText();
    m_cursor.setBlockFormat(blockFormat());
    return RtfReadResult{m_truncated};
}

void Reader::openGroup()
{
    // The waiting bytes belong to the outer group and are decoded with its font before anything
    // inside can choose another.
    flushBytes();
    if (m_stack.size() >= size_t(kRtfMaxDepth)) {
        ++m_flatGroups;
        return;
    }
    m_stack.push_back(m_state);
}

// Everything that depends on the inner state (decoding bytes, naming a font, inserting text) has
// to happen before the outer state is restored.
bool Reader::closeGroup()
{
    flushBytes();
    // Groups that were not pushed are the innermost ones, so their braces are used up before the
    // stack is touched; otherwise an outer group would end too early.
    if (m_flatGroups > 0) {
        --m_flatGroups;
        return true;
    }
    if (m_state.destination == Destination::FontTable)
        commitFont();
    if (m_stack.empty())
        return false;
    const GroupState outer = m_stack.back();
    m_stack.pop_back();
    // Text stays in the buffer when the format is the same on both sides of the brace, so such a
    // group does not split a run.
    if (!(m_state.chars == outer.chars))
        flushText();
    m_state = outer;
    return !m_stack.empty() || m_flatGroups > 0;
}

void Reader::control()
{
    if (m_at >= m_in.size())
        return;
    const char c = m_in[m_at];
    if (!isLetter(c)) {
        ++m_at;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            character(QChar::fromLatin1(c));
            return;
        case '~':
            character(QChar(0x00A0));
            return;
        case '_':
            character(QChar(0x2011));
            return;
        // Marks a group that readers may ignore when they do not know it. The whole group is
        // dropped, up to the brace that restores the outer destination.
        case '*':
            m_state.destination = Destination::Skip;
            return;
        case '\r':
        case '\n':
            if (m_state.destination == Destination::Text)
                endParagraph();
            return;
        case '\'': {
            const auto byte =
                hex::decode(QByteArrayView(m_in).sliced(m_at, std::min<qsizetype>(2, m_in.size() - m_at)));
            // On damaged digits the position stays just behind the quote, and what follows is read
            // as ordinary input.
            if (!byte || byte->size() != 1)
                return;
            m_at += 2;
            codePageByte(byte->at(0));
            return;
        }
        default:
            return;  // \- (an optional hyphen) and symbols nobody uses
        }
    }
    // A word of at most 32 letters (longer ones are no word RTF knows), an
    // argument of at most 10 digits (beyond, the number only grows).
    QByteArray word;
    // Letters beyond the 32nd are still consumed, or the tail of an overlong word would show up as
    // text.
    while (m_at < m_in.size() && isLetter(m_in[m_at])) {
        if (word.size() < 32)
            word.append(m_in[m_at]);
        ++m_at;
    }
    bool negative = false;
    if (m_at < m_in.size() && m_in[m_at] == '-') {
        negative = true;
        ++m_at;
    }
    bool hasArgument = false;
    qint64 value = 0;
    while (m_at < m_in.size() && m_in[m_at] >= '0' && m_in[m_at] <= '9') {
        // The value stops growing at ten digits and is then capped to fit an int: 99999999999 is
        // held at 9,999,999,999 and becomes 1,000,000,000.
        if (value < 1'000'000'000)
            value = value * 10 + (m_in[m_at] - '0');
        hasArgument = true;
        ++m_at;
    }
    // One blank ends the word and belongs to it; a second one is text.
    if (m_at < m_in.size() && m_in[m_at] == ' ')
        ++m_at;
    const int argument = int(std::min<qint64>(value, 1'000'000'000)) * (negative ? -1 : 1);
    controlWord(word, hasArgument, argument);
}

void Reader::controlWord(const QByteArray& word, bool hasArgument, int argument)
{
    // Tested before the destination, because binary data inside a skipped picture may hold braces
    // and backslashes that would upset the nesting.
    if (word == "bin") {
        // Binary data of that many bytes follows.
        m_at = std::min<qsizetype>(m_in.size(), m_at + std::max(0, argument));
        return;
    }
    if (word == "fonttbl") {
        m_state.destination = Destination::FontTable;
        return;
    }
    if (word == "colortbl") {
        m_state.destination = Destination::ColorTable;
        return;
    }
    for (const char* skipped : kSkippedDestinations)
        if (word == skipped) {
            // Lasts until the group closes. A field shows its result this way: fldinst is dropped,
            // while the group holding the result is read as text.
            m_state.destination = Destination::Skip;
            return;
        }
    switch (m_state.destination) {
    case Destination::Skip:
        return;
    case Destination::ColorTable:
        if (word == "red")
            m_red = number(0, 255, hasArgument, argument, 0), m_colorGiven = true;
        else if (word == "green")
            m_green = number(0, 255, hasArgument, argument, 0), m_colorGiven = true;
        else if (word == "blue")
            m_blue = number(0, 255, hasArgument, argument, 0), m_colorGiven = true;
        return;
    case Destination::FontTable:
        // In the font table \f opens an entry, after storing one that was still open; in text the
        // same word selects a font.
        if (word == "f") {
            commitFont();
            m_fontEntry = number(0, 1'000'000, hasArgument, argument, 0);
        } else if (word == "fcharset" && m_fontEntry >= 0 && m_fonts.size() < kRtfMaxTableEntries) {
            m_fonts[m_fontEntry].codePage = codePageOfCharset(number(0, 255, hasArgument, argument, 0));
        } else if (word == "cpg" && m_fontEntry >= 0 && m_fonts.size() < kRtfMaxTableEntries) {
            m_fonts[m_fontEntry].codePage = number(0, 65535, hasArgument, argument, 0);
        }
        return;
    case Destination::Text:
        break;
    }

    // Waiting bytes must be decoded before \f changes the font, since codePage() depends on it.
    flushBytes();
    CharState& chars = m_state.chars;
    ParaState& para = m_state.para;
    // A switch without an argument turns on: \b and \b1 start bold, \b0 ends it.
    const bool on = !hasArgument || argument != 0;
    // Character formatting: the text so far keeps the format it had.
    const auto change = [&](auto& field, auto value) {
        // Setting a value that already holds inserts nothing, so repeated control words do not
        // break the text into more fragments.
        if (field != value) {
            flushText();
            field = value;
        }
    };
    if (word == "par" || word == "row" || word == "page" || word == "sect") {
        endParagraph();
    } else if (word == "u") {
        m_unicodeSkipLeft = 0;
        // A signed 16-bit number: negative ones count from 65536.
        character(QChar(char16_t(argument < 0 ? std::max(argument, -32768) + 65536 : std::min(argument, 65535))));
        m_unicodeSkipLeft = m_state.unicodeSkip;
    } else if (word == "uc") {
        m_state.unicodeSkip = number(0, 10, hasArgument, argument, 1);
    } else if (word == "b") {
        change(chars.bold, on);
    } else if (word == "i") {
        change(chars.italic, on);
    } else if (word == "strike" || word == "striked") {
        change(chars.strike, on);
    } else if (word == "ulnone") {
        // Has to come before the test for "ul" below, which this word would also pass. There each
        // kind of underline becomes a plain one, and ulc is excluded because it does not switch
        // underlining.
        change(chars.underline, false);
    } else if (word.startsWith("ul") && word != "ulc") {
        change(chars.underline, on);
    } else if (word == "fs") {
        change(chars.halfPoints, number(2, 2000, hasArgument, argument, 24));
    } else if (word == "f") {
        change(chars.font, number(0, 1'000'000, hasArgument, argument, 0));
    } else if (word == "cf") {
        change(chars.color, number(0, kRtfMaxTableEntries, hasArgument, argument, 0));
    } else if (word == "plain") {
        CharState plain;
        plain.font = m_defaultFont;
        // Goes back to the font of \deff and the defaults for the rest; text is inserted first
        // only if something really changes.
        if (!(plain == chars)) {
            flushText();
            chars = plain;
        }
    } else if (word == "deff") {
        m_defaultFont = number(0, 1'000'000, hasArgument, argument, 0);
        if (chars.font < 0)
            chars.font = m_defaultFont;
    } else if (word == "ansicpg") {
        m_documentCodePage = number(0, 65535, hasArgument, argument, 1252);
    } else if (word == "mac") {
        m_documentCodePage = 10000;
    } else if (word == "pc") {
        m_documentCodePage = 437;
    } else if (word == "pca") {
        m_documentCodePage = 850;
    } else if (word == "pard") {
        para = ParaState();
    } else if (word == "ql") {
        para.align = Qt::AlignLeft;
    } else if (word == "qr") {
        para.align = Qt::AlignRight;
    } else if (word == "qc") {
        para.align = Qt::AlignHCenter;
    } else if (word == "qj" || word == "qd") {
        para.align = Qt::AlignJustify;
    } else if (word == "li") {
        // The limits are 22 inches either way (31680 / 1440), and negative values pass, for text
        // that hangs out of its margin.
        para.left = number(-31680, 31680, hasArgument, argument, 0);
    } else if (word == "ri") {
        para.right = number(-31680, 31680, hasArgument, argument, 0);
    } else if (word == "fi") {
        para.first = number(-31680, 31680, hasArgument, argument, 0);
    } else if (word == "sb") {
        para.before = number(0, 31680, hasArgument, argument, 0);
    } else if (word == "sa") {
        para.after = number(0, 31680, hasArgument, argument, 0);
    } else {
        for (const NamedCharacter& named : kNamedCharacters)
            if (word == named.word) {
                character(QChar(named.character));
                break;
            }
    }
}

// Every decoded character passes here, from plain input, escapes and flushBytes() alike, so
// skipping, table entries and the character limit are handled in one place.
void Reader::character(QChar c)
{
    // Bytes read earlier go in first to keep the order. When flushBytes() itself is the caller,
    // the buffer is already empty and this does nothing.
    flushBytes();
    if (m_unicodeSkipLeft > 0) {
        --m_unicodeSkipLeft;
        return;
    }
    switch (m_state.destination) {
    case Destination::Skip:
        return;
    case Destination::ColorTable:
        if (c == u';') {
            // An entry without components is stored as an invalid colour and still takes its
            // index: in "\colortbl;\red255;" entry 0 is automatic and \cf1 is red.
            if (m_colors.size() < size_t(kRtfMaxTableEntries))
                m_colors.push_back(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorGiven = false;
        }
        return;
    case Destination::FontTable:
        if (c == u';')
            commitFont();
        else if (m_fontEntry >= 0 && m_fontName.size() < 256)
            m_fontName.append(c);
        return;
    case Destination::Text:
        break;
    }
    // Tested before counting, so text of exactly m_maxChars characters fits and only the next one
    // marks the document as cut.
    if (m_chars >= m_maxChars) {
        m_truncated = true;
        return;
    }
    ++m_chars;
    // Qt's line breaker looks for the end of the word at every line it
    // makes, so a word of a million characters would take time by the square
    // of its length; an invisible break opportunity every few hundred
    // characters keeps it linear (as for memos).
    m_wordLength = c.isSpace() ? 0 : m_wordLength + 1;
    // The 257th character of a word gets the break in front of it and counts as the first of the
    // next stretch. Before a low surrogate the break waits for the next character, so no pair is
    // split.
    if (m_wordLength > kLongWord && !c.isLowSurrogate()) {
        m_text.append(QChar(0x200B));
        m_wordLength = 1;
    }
    m_text.append(c);
}

void Reader::codePageByte(char byte)
{
    if (m_unicodeSkipLeft > 0) {
        flushBytes();
        --m_unicodeSkipLeft;
        return;
    }
    // Font table bytes are kept, because a font's name may be written in its own code page.
    if (m_state.destination == Destination::Skip || m_state.destination == Destination::ColorTable)
        return;
    m_bytes.append(byte);
}

// Bytes of a code page are decoded together, so the two bytes of a
// character of a double-byte code page stay one character.
void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // The buffer is emptied before decoding, since character() calls back into this method.
    const QByteArray bytes = std::exchange(m_bytes, QByteArray());
    for (const QChar c : decodeBytes(bytes, codePage()))
        character(c);
}

// While the font table is read, the entry being read decides, so a name after \fcharset204 is
// decoded as windows-1251. Elsewhere it is the current font, then the document's code page.
int Reader::codePage() const
{
    const auto font =
        m_fonts.constFind(m_state.destination == Destination::FontTable ? m_fontEntry : m_state.chars.font);
    return font != m_fonts.cend() && font->codePage != 0 ? font->codePage : m_documentCodePage;
}

void Reader::commitFont()
{
    // A full table takes no new fonts but still lets a known one be named. An empty name leaves
    // the entry as it was, and charFormat() then uses Arial.
    if (m_fontEntry >= 0 && (m_fonts.contains(m_fontEntry) || m_fonts.size() < kRtfMaxTableEntries)) {
        const QString name = m_fontName.trimmed();
        if (!name.isEmpty())
            m_fonts[m_fontEntry].name = name;
    }
    m_fontName.clear();
    m_fontEntry = -1;
}

// Uses the format in force now, so callers run it before they change m_state.chars.
void Reader::flushText()
{
    if (m_text.isEmpty())
        return;
    m_cursor.insertText(m_text, charFormat());
    m_text.clear();
}

void Reader::endParagraph()
{
    flushBytes();
    flushText();
    // Paragraph ends count as characters too, which bounds a document made of nothing but \par.
    if (m_chars >= m_maxChars) {
        m_truncated = true;
        return;
    }
    ++m_chars;
    m_wordLength = 0;
    // The block being closed gets its format here, as \qc or \li may stand anywhere in the
    // paragraph. The new block starts with the same values, which last until \pard or another word
    // changes them.
    m_cursor.setBlockFormat(blockFormat());
    m_cursor.insertBlock(blockFormat(), charFormat());
}

QTextCharFormat Reader::charFormat() const
{
    const CharState& chars = m_state.chars;
    QTextCharFormat format;
    const auto font = m_fonts.constFind(chars.font);
    // A font missing from the table and one without a name both become Arial, which then goes
    // through m_familyFor like other names.
    QString family = font != m_fonts.cend() && !font->name.isEmpty() ? font->name : QStringLiteral("Arial");
    if (m_familyFor)
        family = m_familyFor(family);
    format.setFontFamilies(QStringList{family});
    // Half-points allow sizes such as 10.5 points, from \fs21.
    format.setFontPointSize(chars.halfPoints / 2.0);
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    format.setFontHintingPreference(QFont::PreferNoHinting);
    format.setFontKerning(true);
    // \cf is clamped to the largest table allowed, not to the one that was read, so the index is
    // checked here; an index out of range or an automatic entry gives black.
    if (chars.color > 0 && size_t(chars.color) < m_colors.size() && m_colors[size_t(chars.color)].isValid())
        format.setForeground(m_colors[size_t(chars.color)]);
    else
        format.setForeground(QColor(Qt::black));
    return format;
}

// Twips are 1/1440 inch: 15 of them a pixel at 96 per inch.
QTextBlockFormat Reader::blockFormat() const
{
    const ParaState& para = m_state.para;
    QTextBlockFormat format;
    format.setAlignment(para.align);
    format.setLeftMargin(para.left * m_pixelsPerTwip);
    format.setRightMargin(para.right * m_pixelsPerTwip);
    format.setTextIndent(para.first * m_pixelsPerTwip);
    format.setTopMargin(para.before * m_pixelsPerTwip);
    format.setBottomMargin(para.after * m_pixelsPerTwip);
    return format;
}

// Text that is no RTF: windows-1252 lines.
void readPlain(const QByteArray& bytes, QTextDocument& document, int maxChars, RtfReadResult& result)
{
    QString text = decodeBytes(bytes, 1252);
    // Cut before the words are broken up, so the invisible breaks added below do not count towards
    // the limit.
    if (text.size() > maxChars) {
        text.truncate(maxChars);
        result.truncated = true;
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QString broken;
    broken.reserve(text.size());
    int word = 0;
    for (const QChar c : std::as_const(text)) {
        word = c.isSpace() ? 0 : word + 1;
        if (word > kLongWord && !c.isLowSurrogate()) {
            broken.append(QChar(0x200B));
            word = 1;
        }
        broken.append(c);
    }
    document.setPlainText(broken);
}

}  // namespace

RtfReadResult readRtf(const QByteArray& rtf, QTextDocument& document,
                      const std::function<QString(const QString&)>& familyFor, int maxChars, double lengthScale)
{
    document.clear();
    document.setDocumentMargin(0);
    // Text without a font of its own is measured with this one, so it goes through the same
    // mapping as the fonts of the document.
    QFont base(familyFor ? familyFor(QStringLiteral("Arial")) : QStringLiteral("Arial"));
    base.setPointSizeF(12);
    base.setHintingPreference(QFont::PreferNoHinting);
    document.setDefaultFont(base);
    RtfReadResult result;
    // Some writers put a few bytes (a length, a byte order mark) before the document.
    const qsizetype start = rtf.left(64).indexOf("{\\rtf");
    // The header has to lie completely within the first 64 bytes, so it starts at offset 59 at the
    // latest; anything else is shown as plain text.
    if (start < 0) {
        readPlain(rtf, document, maxChars, result);
        return result;
    }
    const QByteArray body = rtf.mid(start);
    // Nothing to undo, and no layout to follow each insertion.
    document.setUndoRedoEnabled(false);
    // The edit block belongs to the document, so it also covers what the reader inserts through
    // its own cursor.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    result = Reader(body, document, familyFor, maxChars, lengthScale).read();
    edit.endEditBlock();
    return result;
}

}  // namespace rpt::engine
