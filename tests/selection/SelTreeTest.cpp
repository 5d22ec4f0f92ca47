#include "selection/SelTree.h"

#include "SelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// "text" of every node in tree order, children indented by one ">" per level.
QString outline(const TSelTree& tree)
{
    QStringList lines;
    std::function<void(const std::vector<TSelNode>&, int)> walk = [&](const std::vector<TSelNode>& nodes, int depth) {
        for (const TSelNode& node : nodes) {
            lines += QString(depth, u'>') + node.Text + (node.Fixed ? "[fix]" : "") + (node.Descending ? "[desc]" : "");
            walk(node.Children, depth + 1);
        }
    };
    walk(tree.Roots, 0);
    return lines.join(u'|');
}

}  // namespace

TEST(SelTree, TextFormRoundTripsAndReadsBlanksAsDepth)
{
    const QString stored = "Filter\r\n\tKunden.PLZ beginnt 10\r\n\t\tUND Kunden.Ort = Bad Homburg\r\n"
                           "\tODER Kunden.Name leer \r\nSortierung\r\n\tKunden.Name steigend\r\n";
    const TSelTree tree = TSelTree::FromText(stored);
    EXPECT_EQ(outline(tree), "Filter|>Kunden.PLZ beginnt 10|>>UND Kunden.Ort = Bad Homburg|>ODER Kunden.Name leer |"
                             "Sortierung|>Kunden.Name steigend");
    EXPECT_EQ(tree.ToText(), stored);

    // Blanks count as depth, LF alone ends a line, empty lines are skipped,
    // and a line indented too deep becomes a child of the line before it.
    const TSelTree lenient = TSelTree::FromText("Filter\n \t\tA = 1\n\n  B = 2\r\n \r\n\t\t\t\tC = 3\nSortierung");
    EXPECT_EQ(outline(lenient), "Filter|>A = 1|>>B = 2|>>>C = 3|Sortierung");
    EXPECT_TRUE(TSelTree::FromText("\r\n\t\r\n").IsEmpty());
}

TEST(SelTree, LoadMarksSortLinesAndPutsFixedLinesFirst)
{
    const TSelTree fresh = TSelTree::Load(QString(), {"Artikel.AdressGrp Desc", "  ", "Artikel.Nr"});
    EXPECT_EQ(outline(fresh), "Filter|Sortierung|>Artikel.AdressGrp fallend[fix][desc]|>Artikel.Nr steigend[fix]");
    EXPECT_EQ(fresh.ToText(), "Filter\r\nSortierung\r\n");

    const TSelTree stored =
        TSelTree::Load("Filter\r\nSortierung\r\n\tArtikel.Name steigend\r\n\tArtikel.Datum fallend\r\n",
                       {"Artikel.Beschreibung desc", "Artikel.Description Asc"});
    EXPECT_EQ(outline(stored), "Filter|Sortierung|>Artikel.Beschreibung fallend[fix][desc]|"
                               ">Artikel.Description fallend[fix][desc]|>Artikel.Name steigend|"
                               ">Artikel.Datum fallend[desc]");
    EXPECT_EQ(stored.ToText(), "Filter\r\nSortierung\r\n\tArtikel.Name steigend\r\n\tArtikel.Datum fallend\r\n");

    // A stored tree without a sort root gets no fixed lines.
    EXPECT_EQ(outline(TSelTree::Load("Filter\r\n", {"Artikel.Nr"})), "Filter");
}

TEST(SelTree, FindFirstSearchesInTreeOrderWithoutRegardToCase)
{
    TSelTree tree = TSelTree::FromText("Wurzel\r\n\tfilter\r\nFilter\r\n");
    const TSelNode* found = tree.FindFirst("FILTER");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &tree.Roots[0].Children[0]);
    EXPECT_EQ(tree.FindFirst("Sortierung"), nullptr);
}

TEST(SelTree, CopiesAndAssignmentsKeepEveryNodeAndMark)
{
    TSelTree tree = TSelTree::Load("Filter\r\n\tA = 1\r\n\t\tUND B = 2\r\n\t\t\tUND C = 3\r\n\t\tODER D = 4\r\n"
                                   "\tODER E = 5\r\nSortierung\r\n\tArtikel.Datum fallend\r\n",
                                   {"Artikel.Nr Desc"});
    const QString before = outline(tree);
    TSelTree copy = tree;
    EXPECT_EQ(outline(copy), before);
    copy.Roots[0].Children[0].Children[0].Add("UND F = 6");
    EXPECT_EQ(outline(tree), before);  // the copy shares nothing

    TSelNode assigned("X");
    assigned.Add("Y").Add("Z");
    assigned = tree.Roots[0];
    EXPECT_EQ(assigned.Children.size(), 2u);
    EXPECT_EQ(assigned.Children[0].Children[0].Children[0].Text, "UND C = 3");

    // A node may take over one of its own descendants.
    assigned = std::move(assigned.Children[0].Children[0]);
    EXPECT_EQ(assigned.Text, "UND B = 2");
    ASSERT_EQ(assigned.Children.size(), 1u);
    EXPECT_EQ(assigned.Children[0].Text, "UND C = 3");
}

// A tree far deeper than the translations take (they refuse it) is built,
// walked, copied and destroyed without recursing once per level.
TEST(SelTree, DeepTreesNeedNoStackPerLevel)
{
    constexpr int kDepth = 200000;
    TSelTree tree;
    TSelNode* node = &tree.AddRoot(TSelTree::FilterRoot);
    for (int level = 1; level <= kDepth; ++level)
        node = &node->Add(QStringLiteral("UND A = %1").arg(level));
    EXPECT_EQ(tree.Nodes().size(), size_t(kDepth) + 1);
    EXPECT_EQ(tree.FindFirst(QStringLiteral("UND A = %1").arg(kDepth)), node);
    {
        const TSelTree copy = tree;
        EXPECT_EQ(copy.Nodes().back()->Text, QStringLiteral("UND A = %1").arg(kDepth));
    }
    tree.Roots[0].Children.clear();
    EXPECT_EQ(tree.Nodes().size(), 1u);
}
