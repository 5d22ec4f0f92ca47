#pragma once
// The tree of one selection: the root "Filter" with its condition lines and
// the root "Sortierung" with its sort lines. The children of a condition are
// ANDed with it; the lines of one group (and the children of "Filter") are
// ORed with each other.
//
// Text form (as stored in a selection list): one line per node in tree
// order, as many tabs as the node's depth, the node's text, CR LF. When read
// back, leading tabs and blanks both count as depth.
//
// Nothing here recurses once per level (copying and destroying a node
// included), so a tree may be as deep as the memory allows; the translations
// refuse trees deeper than they can use.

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
    TSelNode(const TSelNode& other);
    TSelNode(TSelNode&& other) noexcept = default;
    TSelNode& operator=(const TSelNode& other);
    TSelNode& operator=(TSelNode&& other) noexcept;
    ~TSelNode();

    // Appends a child and returns it (valid until the next change of Children).
    TSelNode& Add(const QString& text);

private:
    // The node's own marks and text, without children.
    TSelNode CopyWithoutChildren() const;
    // Takes the descendants apart level by level.
    void ReleaseChildren() noexcept;
};

// Calls visit(node, depth, first) for every node of nodes and below in tree
// order (each node followed by its children): depth 0 for the nodes of the
// list itself, first for the first node of each list of siblings.
template <typename Visit> void VisitSelNodes(const std::vector<TSelNode>& nodes, Visit&& visit)
{
    struct Level {
        const std::vector<TSelNode>* list;
        size_t next;
    };
    std::vector<Level> path{{&nodes, 0}};
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next == level.list->size()) {
            path.pop_back();
            continue;
        }
        const size_t index = level.next++;
        const TSelNode& node = (*level.list)[index];
        visit(node, int(path.size()) - 1, index == 0);
        if (!node.Children.empty())
            path.push_back({&node.Children, 0});
    }
}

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
