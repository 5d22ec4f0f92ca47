#include "selection/SelTree.h"

#include "selection/SelText.h"

const QString TSelTree::FilterRoot = QStringLiteral("Filter");
const QString TSelTree::SortRoot = QStringLiteral("Sortierung");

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

namespace {

void collect(const std::vector<TSelNode>& nodes, std::vector<const TSelNode*>& out)
{
    for (const TSelNode& node : nodes) {
        out.push_back(&node);
        collect(node.Children, out);
    }
}

void writeNodes(const std::vector<TSelNode>& nodes, int depth, QString& out)
{
    for (const TSelNode& node : nodes) {
        if (node.Fixed)
            continue;
        out += QString(depth, u'\t') + node.Text + QStringLiteral("\r\n");
        writeNodes(node.Children, depth + 1, out);
    }
}

}  // namespace

std::vector<const TSelNode*> TSelTree::Nodes() const
{
    std::vector<const TSelNode*> result;
    collect(Roots, result);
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
        if (depth == line.size())
            continue;
        const QString nodeText = line.mid(depth);
        depth = std::min<qsizetype>(depth, qsizetype(path.size()));
        path.resize(depth);
        TSelNode& node = depth == 0 ? tree.AddRoot(nodeText) : path.back()->Add(nodeText);
        path.push_back(&node);
    }
    return tree;
}

QString TSelTree::ToText() const
{
    QString out;
    writeNodes(Roots, 0, out);
    return out;
}

TSelTree TSelTree::Load(const QString& storedText, const QStringList& fixOrderBy)
{
    TSelTree tree = FromText(storedText);
    TSelNode* sort = nullptr;
    if (tree.IsEmpty()) {
        tree.AddRoot(FilterRoot);
        sort = &tree.AddRoot(SortRoot);
    } else {
        sort = tree.FindFirst(SortRoot);
        if (!sort)
            return tree;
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
