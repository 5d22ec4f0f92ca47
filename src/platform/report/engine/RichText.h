#pragma once
// Rich-text views as display items. The view keeps its document as RTF in
// the RichEdit property of its PropData; it is read into a QTextDocument
// (RtfReader.h), laid out by Qt to the width of the view (on a device of
// three times the page's resolution, so that font sizes are exact), and
// each line's runs of one format become text items with their font and
// colour, as a memo's lines do, so every output draws them without knowing
// rich text. Runs are cut at tabs, and justified lines at their blanks, so
// each piece stands where Qt's layout put it.
//
// A view's items are made once for its content and width and kept until the
// view changes. A damaged PropData is named in one warning for the view and
// prints nothing. UI thread only; needs a QGuiApplication.

#include "platform/report/pages/DisplayList.h"

#include <QString>
#include <functional>
#include <unordered_map>
#include <vector>

namespace rpt {
class RichView;
}

namespace rpt::engine {

// The RTF of a view (RichEdit in its PropData), empty when it has none.
// Throws rpt::Error naming the view and the attribute when PropData is damaged.
QByteArray richTextOf(const RichView& view);

struct RichTextItems {
    std::vector<DisplayItem> items;  // text items, relative to the top left of the text's area
    QString texts;                   // their text pool
    double height = 0;               // of the lines laid out
};

class RichTextCache {
public:
    // maxChars: characters of a document read at most (the rest is cut with a warning).
    RichTextCache(ResourceTable& resources, std::function<void(const QString&)> warn, int maxChars)
        : m_resources(resources), m_warn(std::move(warn)), m_maxChars(maxChars)
    {
    }

    // The items of view's document laid out in width pixels, its lines down
    // to height (the first line reaching below it is the last one made), or
    // the whole document when height is infinite; a document taller than
    // kMaxHeight is cut there with a warning. Valid until the next call.
    const RichTextItems& layout(const RichView& view, double width, double height);

    // About 900 pages of A4.
    static constexpr double kMaxHeight = 1'000'000;

private:
    struct Entry {
        quint64 stamp = ~quint64(0);
        double width = -1;
        double height = -1;
        RichTextItems items;
    };
    void make(const RichView& view, double width, double height, RichTextItems& out);
    void warn(const QString& text) const;

    ResourceTable& m_resources;
    std::function<void(const QString&)> m_warn;
    int m_maxChars;
    std::unordered_map<const RichView*, Entry> m_entries;
};

}  // namespace rpt::engine
