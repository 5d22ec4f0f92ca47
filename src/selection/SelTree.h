#pragma once
// The tree of one selection: the root "Filter" with its condition lines and
// the root "Sortierung" with its sort lines. The children of a condition are
// ANDed with it; the lines of one group (and the children of "Filter") are
// ORed with each other.
//
// Text form (as stored in a selection list): one line per node in tree
// order, as many tabs as the node's depth, the node's text, CR LF. When read
// back, leading tabs and blanks both count as depth.

#include <QString>
#include <QStringList>

#include <vector>

struct TSelNode {
    QString Text;
    bool Descending = false;  // sort lines: the direction mark
    bool Fixed = false;       // sort lines: made from the fixed sort order, never stored
    std::vector<TSelNode> Children;

    TSelNode() = default;
    explicit TSelNode(QString text) : Text(std::move(text)) {}
    // Appends a child and returns it (valid until the next change of Children).
    TSelNode& Add(const QString& text);
};

class TSelTree {
public:
    static const QString FilterRoot;  // "Filter"
    static const QString SortRoot;    // "Sortierung"

    std::vector<TSelNode> Roots;

    bool IsEmpty() const { return Roots.empty(); }
    void Clear() { Roots.clear(); }
    TSelNode& AddRoot(const QString& text);

    // Nodes in tree order (each node followed by its children).
    std::vector<const TSelNode*> Nodes() const;
    // The first node in tree order whose text equals text without regard to
    // (ASCII) case; null when there is none.
    const TSelNode* FindFirst(const QString& text) const;
    TSelNode* FindFirst(const QString& text);

    // Reads the text form; empty lines are skipped and a line indented deeper
    // than one level below the previous one becomes a child of it.
    static TSelTree FromText(const QString& text);
    // Writes the text form of every node that is not a fixed sort line.
    QString ToText() const;

    // The tree of one selection as the control shows it: the stored text,
    // sort lines marked descending when their text holds "fallend", the fixed
    // sort lines of fixOrderBy before all other sort lines. An empty text
    // gives the two roots. A stored tree without "Sortierung" gets no fixed
    // lines.
    static TSelTree Load(const QString& storedText, const QStringList& fixOrderBy);
};

// The fixed sort lines of a FixOrderBy list ("Artikel.AdressGrp Desc"): the
// field is the text before the first blank; a line whose upper-cased text
// contains "DESC" anywhere is descending. Gives "<field> fallend" or
// "<field> steigend" nodes with the fixed mark. Empty lines are skipped.
std::vector<TSelNode> FixedSortLines(const QStringList& fixOrderBy);
