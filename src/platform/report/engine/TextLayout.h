#pragma once
// Measuring and breaking text for memos: the lines a text takes in a width,
// with the fonts that will draw it (FontMap.h).
//
// Fonts are the report's interned fonts (ResourceTable indexes); each is
// made and measured once. Laid-out texts are kept in a cache keyed by font,
// width and text, so a text seen before (a group name, a repeated value)
// costs one hash look-up; the cache is emptied when it grows past its limit.
// A single line that fits needs only its width, which is cached the same way.
//
// Units are pixels at 96 per inch. Layout uses unhinted outlines, so widths
// scale exactly and match what a PDF or printer draws. Needs a
// QGuiApplication. UI thread only.

#include "platform/report/pages/DisplayList.h"

#include <QFont>
#include <QHash>
#include <vector>

namespace rpt::engine {

struct FontMetrics {
    QFont font;
    double ascent = 0;
    double descent = 0;
    double height = 0;  // ascent + descent
    double scale = 1;   // layout pixels per pixel of the font (its pixel size is a whole number)
};

struct TextLine {
    int start = 0;  // into the laid-out text
    int length = 0;
    float width = 0;            // natural width, without trailing blanks
    bool paragraphEnd = false;  // the last line of a paragraph (not justified)
};

struct LaidOutText {
    QString text;  // with line ends as '\n'
    std::vector<TextLine> lines;
};

class TextLayout {
public:
    explicit TextLayout(const ResourceTable& resources) : m_resources(resources) {}

    // The font of an interned font index (made on first use).
    const FontMetrics& font(int fontIndex);

    // The lines of text in width pixels: paragraphs at line ends (CR LF, LF,
    // CR), broken at word boundaries when wordWrap (inside words too when a
    // word is wider than the line, or always with wordBreak). The result
    // stays valid until the next call.
    const LaidOutText& layout(int fontIndex, const QString& text, double width, bool wordWrap, bool wordBreak);

    // The width of a one-line text.
    double textWidth(int fontIndex, const QString& text);

    // Entries at which the caches are emptied.
    static constexpr int kCacheLimit = 20000;

private:
    struct Key {
        int font;
        int width;  // 1/64 px
        int flags;
        QString text;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.font, key.width, key.flags, key.text);
    }

    void breakParagraph(const FontMetrics& metrics, QStringView paragraph, int offset, double width, bool wrap,
                        bool wordBreak, LaidOutText& out);

    const ResourceTable& m_resources;
    std::vector<std::unique_ptr<FontMetrics>> m_fonts;
    QHash<Key, LaidOutText> m_layouts;
    QHash<QPair<int, QString>, double> m_widths;
};

}  // namespace rpt::engine
