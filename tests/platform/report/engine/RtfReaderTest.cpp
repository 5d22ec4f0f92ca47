// The RTF reader of rich-text views: the text of documents as writers make
// them, their formats, and bytes that are no sound RTF, which read as far
// as they make sense, within their bounds.

#include "platform/report/engine/RtfReader.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using rpt::engine::readRtf;

// The document's text with its paragraphs ending in "\n" (line breaks, tabs
// and no-break spaces as they are).
QString plainText(const QTextDocument& document)
{
    // toRawText hands over U+2028 and U+00A0 as they are stored, where toPlainText would turn them
    // into a newline and a plain space. Only the paragraph separator, U+2029, is left to replace.
    return document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Reads into a fresh document with the reader's default arguments, so no font mapping and no text
// limit of the test's own come into play.
QString plainText(const QByteArray& rtf)
{
    QTextDocument document;
    readRtf(rtf, document);
    return plainText(document);
}

TEST(RtfReader, ReadsTheTextOfDocuments)
{
    const struct {
        const char* name;
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"paragraphs", R"({\rtf1\ansi Eins\par Zwei\par})", "Eins\nZwei\n"},
        {"tabs and line breaks", R"({\rtf1 a\tab b\line c})", "a\tb\u2028c"},
        {"escaped braces and backslashes", R"({\rtf1 \{x\}\\})", "{x}\\"},
        {"bytes of the document's code page", R"({\rtf1\ansi\ansicpg1252 Gr\'fc\'dfe})", "Grüße"},
        {"bytes of a Cyrillic code page", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", "Привет"},
        {"bytes of a font's character set",
         R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset238 Arial CE;}}\f1 \'9ala\'9ak\f0  \'e4})", "šlašk ä"},
        {"double-byte characters", R"({\rtf1\ansi\ansicpg932 \'82\'a0})", "\u3042"},
        {"Unicode with replacement characters", R"({\rtf1\uc1\u8364?\u-3913?\uc0\u228 x})", "€\uF0B7äx"},
        {"Unicode with two replacement bytes", R"({\rtf1\uc2\u26085\'93\'fa!})", "\u65E5!"},
        {"named characters", R"({\rtf1 \bullet\~\endash\emdash\lquote\rquote\ldblquote\rdblquote})",
         "\u2022\u00A0\u2013\u2014\u2018\u2019\u201C\u201D"},
        {"destinations left out",
         R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}}{\info{\title T}})"
         R"({\*\generator Writer 1.0;}{\pict\pngblip 89504e47}{\header Kopf}Text})",
         "Text"},
        {"field results without their instructions", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt Verweis}}})",
         "Verweis"},
        {"binary data skipped by its length", R"({\rtf1 a{\*\blipuid \bin4 }}{}}b})", "ab"},
        {"table cells and rows", R"({\rtf1 A\cell B\cell\row C\cell})", "A\tB\t\nC\t"},
        {"text that is no RTF", "Zeile 1\r\nZeile \xe4", "Zeile 1\nZeile ä"},
        {"text after the document", R"({\rtf1 drin}draußen)", "drin"},
        // Laying out a long word costs linear time with them.
        {"break opportunities in long words", "{\\rtf1 " + QByteArray(600, 'w') + " x}",
         QString(256, u'w') + QChar(0x200B) + QString(256, u'w') + QChar(0x200B) + QString(88, u'w') + " x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainText(c.rtf), c.text) << c.name;
}

TEST(RtfReader, KeepsFontsSizesColoursAndAlignment)
{
    QTextDocument document;
    // The third argument maps the font names of the file to those put into the formats. Here it
    // replaces Courier New and passes any other name through, so Arial must arrive unchanged.
    readRtf(R"({\rtf1\deff0{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl ;\red0\green128\blue0;})"
            R"(\pard\qc\li720 a{\b\i\ul\fs40 b}\cf1\f1\strike c\plain d\par\pard\qj e\par})",
            document, [](const QString& name) { return name == "Courier New" ? QString("Liberation Mono") : name; });
    const QTextBlock first = document.begin();
    EXPECT_EQ(first.blockFormat().alignment(), Qt::AlignHCenter);
    // A twip is 1/1440 inch: 720 of them are half an inch, or 48 pixels at 96 per inch.
    EXPECT_DOUBLE_EQ(first.blockFormat().leftMargin(), 48);  // 720 twips
    EXPECT_EQ(first.next().blockFormat().alignment(), Qt::AlignJustify);
    // Neighbouring characters of equal format can share one fragment, so the format is stored once
    // per character. That way the index is the letter's position whatever the fragments are.
    std::vector<QTextCharFormat> formats;  // of a, b, c, d
    for (QTextBlock::iterator it = first.begin(); !it.atEnd(); ++it)
        for (int i = 0; i < it.fragment().length(); ++i)
            formats.push_back(it.fragment().charFormat());
    // An assertion that ends the test, as the lines below index up to 3 without a check of their
    // own.
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_EQ(formats[0].fontFamilies().toStringList(), QStringList{"Arial"});
    // No \fs comes before "a", so this is RTF's default size of 24 half-points.
    EXPECT_DOUBLE_EQ(formats[0].fontPointSize(), 12);
    EXPECT_FALSE(formats[0].font().bold());
    EXPECT_TRUE(formats[1].font().bold());
    EXPECT_TRUE(formats[1].fontItalic());
    EXPECT_TRUE(formats[1].fontUnderline());
    // \fs counts half-points: 40 gives 20 points.
    EXPECT_DOUBLE_EQ(formats[1].fontPointSize(), 20);
    EXPECT_FALSE(formats[2].font().bold());  // the group ended
    EXPECT_EQ(formats[2].fontFamilies().toStringList(), QStringList{"Liberation Mono"});
    // The colour table opens with an empty entry, which takes index 0, so \cf1 means the green one
    // after it.
    EXPECT_EQ(formats[2].foreground().color(), QColor(0, 128, 0));
    EXPECT_TRUE(formats[2].fontStrikeOut());
    // \plain drops the colour, the font and the strike-out set before "c", and the font falls back
    // to the one \deff0 names. A format without a foreground brush reports black here too.
    EXPECT_EQ(formats[3].foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(formats[3].fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_FALSE(formats[3].fontStrikeOut());
}

TEST(RtfReader, HostileDocumentsReadWithinTheirBounds)
{
    // A reader that called itself once per brace would need 200,000 nested calls for this and
    // could run out of stack.
    const QByteArray deep = "{\\rtf1 " + QByteArray(200000, '{') + "tief" + QByteArray(200000, '}') + "}";
    // The empty entry is index 0 and the loop adds 1 to 100,000, so \cf99999 still points into the
    // table. Only the text is compared, not the colour.
    QByteArray manyColours = "{\\rtf1{\\colortbl;";
    for (int i = 0; i < 100000; ++i)
        manyColours += "\\red255;";
    manyColours += "}\\cf99999 bunt}";
    QByteArray manyGroups = "{\\rtf1 ";
    for (int i = 0; i < 200000; ++i)
        manyGroups += "{\\b x}";
    manyGroups += "}";
    const struct {
        const char* name;
        QByteArray rtf;
        // Braces without a value leave a null string, which skips the comparison below. An empty
        // but non-null string would still be compared.
        QString text;  // of the document; null: any
        // Also picks the text limit of the call below: 2000 characters where set, a million
        // otherwise. The longest of the other texts has 200,000 letters, so none of them may
        // report a cut.
        bool truncated = false;
    } cases[] = {
        {"groups never closed", R"({\rtf1 {{{{offen)", "offen"},
        {"more groups closed than opened", R"({\rtf1 zu}}}}} danach)", "zu"},
        {"nesting 200,000 deep", deep, "tief"},
        {"numbers beyond any integer", R"({\rtf1\fs99999999999999999999999\f-99999999999999 gross \li999999999999 x})",
         "gross x"},
        {"Unicode beyond 16 bits", R"({\rtf1\u99999999999?\u-99999999999?})", {}},
        {"binary data longer than the file", R"({\rtf1 a\bin2147483647 b})", "a"},
        {"a cut-off escape", R"({\rtf1 a\')", "a"},
        {"a cut-off word", R"({\rtf1 a\)", "a"},
        {"bad hex digits", R"({\rtf1 a\'zzb})", "azzb"},
        {"a word of a thousand letters", "{\\rtf1 " + QByteArray(1000, 'x').prepend('\\') + " wort}", "wort"},
        {"100,000 colours", manyColours, "bunt"},
        {"a font name of 100,000 letters", "{\\rtf1{\\fonttbl{\\f0 " + QByteArray(100000, 'F') + ";}}\\f0 text}",
         "text"},
        {"200,000 formatted groups", manyGroups, QString(200000, u'x')},
        {"more text than allowed", "{\\rtf1 " + QByteArray(3000, 'y') + "}", QString(2000, u'y'), true},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        QTextDocument document;
        const rpt::engine::RtfReadResult result = readRtf(c.rtf, document, {}, c.truncated ? 2000 : 1'000'000);
        // Ten seconds is far more than linear work needs. The bound is there to catch time that
        // grows with the square of the input, not to measure speed.
        EXPECT_LT(clock.elapsed(), 10000) << c.name;
        if (!c.text.isNull()) {
            // The reader puts zero-width spaces into long words. They are taken out so that the
            // expected texts can be plain runs of letters, and the 2000 letters of the cut-off
            // case are counted without them.
            EXPECT_EQ(plainText(document).remove(QChar(0x200B)), c.text) << c.name;
        }
        EXPECT_EQ(result.truncated, c.truncated) << c.name;
    }
}

}  // namespace
