/*
 * Builds, copies, takes apart, reads and writes selection trees, using work lists in place of
 * recursion. Stored text goes through FromText, which rebuilds the nesting from the indentation;
 * Load then marks the sort lines and puts the fixed ones in front, and ToText leaves the fixed
 * ones out again. Child nodes lie by value in vectors, so a pointer to a node holds only until the
 * list containing it changes, and several steps here are ordered around that.
 */
#include "selection/SelTree.h"

#include "selection/SelText.h"

const QString TSelTree::FilterRoot = QStringLiteral("Filter");
const QString TSelTree::SortRoot = QStringLiteral("Sortierung");

TSelNode::TSelNode(const TSelNode& other) : TSelNode(other.CopyWithoutChildren())
{
    // Each copied node is filled after its siblings exist, so that the
    // pointers to them stay valid.
    std::vector<std::pair<const TSelNode*, TSelNode*>> pending{{&other, this}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        to->Children.reserve(from->Children.size());
        for (const TSelNode& child : from->Children)
            to->Children.push_back(child.CopyWithoutChildren());
        for (size_t i = 0; i < from->Children.size(); ++i)
            pending.emplace_back(&from->Children[i], &to->Children[i]);
    }
}

TSelNode& TSelNode::operator=(const TSelNode& other)
{
    // The copy is complete before this node is touched, so other may lie below this node, and a
    // failed allocation leaves the old contents in place.
    if (this != &other)
        *this = TSelNode(other);
    return *this;
}

TSelNode& TSelNode::operator=(TSelNode&& other) noexcept
{
    // Taken first: other may be one of this node's own descendants.
    TSelNode taken(std::move(other));
    // From here on other may no longer exist, so everything else is read from taken.
    ReleaseChildren();
    Text = std::move(taken.Text);
    Descending = taken.Descending;
    Fixed = taken.Fixed;
    Children = std::move(taken.Children);
    return *this;
}

TSelNode::~TSelNode()
{
    ReleaseChildren();
}

TSelNode TSelNode::CopyWithoutChildren() const
{
    TSelNode copy(Text);
    copy.Descending = Descending;
    copy.Fixed = Fixed;
    return copy;
}

void TSelNode::ReleaseChildren() noexcept
{
    // The vector's own destruction would recurse once per level. Here every
    // node is emptied of its children before it is destroyed.
    std::vector<TSelNode> pending = std::move(Children);
    Children.clear();
    while (!pending.empty()) {
        // Moved out before the pop, so that the destructor of the popped node finds no children
        // and its own call of ReleaseChildren ends at once.
        std::vector<TSelNode> children = std::move(pending.back().Children);
        pending.pop_back();
        for (TSelNode& child : children)
            pending.push_back(std::move(child));
    }
}

TSelNode& TSelNode::Add(const QString& text)
{
    Children.emplace_back(text);
    return Children.back();
}

TSelNode& TSelTree::AddRoot(const QString& text)
{
    Roots.emplace_back(text);
    return Roots.back();
}

std::vector<const TSelNode*> TSelTree::Nodes() const
{
    std::vector<const TSelNode*> result;
    VisitSelNodes(Roots, [&result](const TSelNode& node, int, bool) { result.push_back(&node); });
    return result;
}

const TSelNode* TSelTree::FindFirst(const QString& text) const
{
    for (const TSelNode* node : Nodes()) {
        if (AsciiSameText(node->Text, text))
            return node;
    }
    return nullptr;
}

TSelNode* TSelTree::FindFirst(const QString& text)
{
    // The cast is sound because this overload runs on a tree that is not const, so the node found
    // is not const either.
    return const_cast<TSelNode*>(std::as_const(*this).FindFirst(text));
}

TSelTree TSelTree::FromText(const QString& text)
{
    TSelTree tree;
    // path[d] is the last node read at depth d; children are added to it.
    std::vector<TSelNode*> path;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        qsizetype depth = 0;
        while (depth < line.size() && (line[depth] == u'\t' || line[depth] == u' '))
            ++depth;
        // Also catches the empty piece behind the last line break. The skip comes before path is
        // touched, so a blank line does not interrupt the nesting.
        if (depth == line.size())
            continue;
        const QString nodeText = line.mid(depth);
        // After a root "A" path holds one entry, so a line with three tabs is cut to depth 1 and
        // becomes a child of "A". The first line is cut to depth 0, whatever its indent.
        depth = std::min<qsizetype>(depth, qsizetype(path.size()));
        // Must precede the adding: it drops the pointers to earlier siblings, which a growing list
        // may move. What remains are the ancestors of the new node.
        path.resize(depth);
        TSelNode& node = depth == 0 ? tree.AddRoot(nodeText) : path.back()->Add(nodeText);
        path.push_back(&node);
    }
    return tree;
}

QString TSelTree::ToText() const
{
    QString out;
    int fixedDepth = -1;  // the depth of the fixed line whose nodes are skipped; -1: none
    VisitSelNodes(Roots, [&](const TSelNode& node, int depth, bool) {
        if (fixedDepth >= 0 && depth > fixedDepth)
            return;
        // After a fixed line at depth 1, nodes at depth 2 or more are skipped; the next one at
        // depth 1 or 0 gets here and ends the skipping unless it is fixed itself.
        fixedDepth = node.Fixed ? depth : -1;
        if (!node.Fixed)
            out += QString(depth, u'\t') + node.Text + QStringLiteral("\r\n");
    });
    return out;
}

TSelTree TSelTree::Load(const QString& storedText, const QStringList& fixOrderBy)
{
    TSelTree tree = FromText(storedText);
    TSelNode* sort = nullptr;
    if (tree.IsEmpty()) {
        tree.AddRoot(FilterRoot);
        // Taken from the last AddRoot, as a further root could move this one.
        sort = &tree.AddRoot(SortRoot);
    } else {
        sort = tree.FindFirst(SortRoot);
        if (!sort)
            return tree;
        // ToText writes no direction mark, so it is derived again from the text at each load.
        for (TSelNode& line : sort->Children)
            line.Descending = line.Text.contains(QStringLiteral("fallend"));
    }
    std::vector<TSelNode> fixed = FixedSortLines(fixOrderBy);
    sort->Children.insert(sort->Children.begin(), fixed.begin(), fixed.end());
    return tree;
}

std::vector<TSelNode> FixedSortLines(const QStringList& fixOrderBy)
{
    std::vector<TSelNode> lines;
    for (const QString& entry : fixOrderBy) {
        if (TrimSpaces(entry).isEmpty())
            continue;
        // "Artikel.Name DESC" gives "Artikel.Name fallend"; an entry without a blank is the field
        // as a whole.
        const qsizetype blank = entry.indexOf(u' ');
        const QString field = blank < 0 ? entry : entry.left(blank);
        TSelNode node;
        node.Descending = AsciiUpperCase(entry).contains(QStringLiteral("DESC"));
        node.Text = field + (node.Descending ? QStringLiteral(" fallend") : QStringLiteral(" steigend"));
        node.Fixed = true;
        lines.push_back(std::move(node));
    }
    return lines;
}
