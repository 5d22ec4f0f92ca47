// The demo layouts of demo/reports over generated memory tables: the order
// list (groups with totals, master and detail, column header, highlights,
// display formats, a sub-report, "Seite X von Y", overlay, two-column
// customer cards with notes that cross pages), the script-heavy report, the
// payment slip (a form without bands, a page per customer) and the
// dot-matrix list.

#include "EngineTestSupport.h"

#include "platform/dataset/DataSource.h"
#include "platform/report/export/PdfExport.h"
#include "platform/report/io/ReportFile.h"
#include "scriptfuncs/frxZAMFunction.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// Owns the tables of all demo layouts and counts, while filling them, what the tests expect of the
// output. The positions refer to auftragSource, a member, so the object must outlive each run that
// uses its tables.
struct DemoData {
    std::unique_ptr<ds::MemTable> kunden, auftraege, positionen, artikel;
    ds::DataSource auftragSource;
    double summe = 0;
    double groesster = 0;
    int anzahl = 0;

    DemoData()
    {
        QList<QVariantList> k, a, p, art;
        const QStringList orte{"Bremen", "Köln", "München", "Leipzig"};
        for (int i = 1; i <= 8; ++i) {
            QString notiz = QStringLiteral("Stammkunde seit %1.").arg(1990 + i);
            // With its first line the note of customer 5 has 91 lines, which forces its card to
            // break; the other notes are one line long.
            if (i == 5)
                for (int n = 1; n <= 90; ++n)
                    notiz += QStringLiteral("\r\nGesprächsnotiz %1: Lieferung bestätigt.").arg(n);
            k << QVariantList{i, QStringLiteral("Kunde %1 GmbH").arg(i), orte[i % 4], notiz};
        }
        int nr = 1000;
        // Customer i gets i % 4 + 1 orders: 2, 3, 4, 1 and again 2, 3, 4, 1. That makes 20 orders
        // with the numbers 1001 to 1020.
        for (int i = 1; i <= 8; ++i)
            for (int j = 0; j <= i % 4; ++j) {
                ++nr;
                // The remainder of nr * 137.5 by 2000, less 150, gives varied amounts that stay
                // the same from run to run. For 1001 it is 137637.5 - 136000 - 150 = 1487.5.
                // Orders 1004 (-100) and 1019 (-37.5) come out negative, and 1018 is the largest
                // with 1825.
                const double betrag = (nr * 137.5) - int(nr * 137.5 / 2000) * 2000.0 - 150;
                // Dates are day numbers: 45001, for order 1001, prints as 16.03.2023.
                a << QVariantList{nr, i, QStringLiteral("Kunde %1 GmbH").arg(i), 45000.0 + nr - 1000, betrag};
                // Only the 18 positive amounts are counted here; the script report is checked
                // against this number.
                if (betrag > 0) {
                    summe += betrag;
                    ++anzahl;
                }
                groesster = std::max(groesster, betrag);
                p << QVariantList{nr, QStringLiteral("Schraube M%1").arg(j + 3), j + 1, 0.25 * (j + 1)};
                // The first order of each customer has dowels at price zero, so that a memo with
                // HideZeros has something to hide.
                p << QVariantList{nr, QStringLiteral("Dübel"), 10, j == 0 ? 0.0 : 0.1};
            }
        for (int i = 1; i <= 5; ++i)
            art << QVariantList{QStringLiteral("Artikel %1").arg(i), 9.99 * i};
        kunden = table({"Nr:I", "Name:S", "Ort:S", "Notiz:M"}, k);
        auftraege = table({"Nr:I", "Kunde:I", "KundeName:S", "Datum:D", "Betrag:F"}, a);
        positionen = table({"Auftrag:I", "Artikel:S", "Menge:I", "Preis:F"}, p);
        artikel = table({"Name:S", "Preis:F"}, art);
        // Links the positions to the current order by Auftrag = Nr, so a detail band prints just
        // the two positions of the order above it.
        auftragSource.SetDataSet(auftraege.get());
        positionen->SetMasterSource(&auftragSource);
        positionen->SetMasterFields("Nr");
        positionen->SetDetailFields("Auftrag");
    }

    QList<QPair<QString, ds::DataSet*>> sets()
    {
        // The names are those by which the layouts address the tables; the pointers stay owned by
        // this object.
        return {{"Kunden", kunden.get()},
                {"Auftraege", auftraege.get()},
                {"Positionen", positionen.get()},
                {"Artikel", artikel.get()}};
    }
};

QByteArray demoLayout(const char* name)
{
    QFile file(QStringLiteral(FORMWERK_SOURCE_DIR "/demo/reports/") + QString::fromLatin1(name));
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to return. A file that does not open is reported by name and yields an empty layout.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QString allText(const rpt::PreparedReport& pages)
{
    QStringList out;
    for (int i = 0; i < pages.pageCount(); ++i)
        out << pageText(pages.page(i));
    return out.join(QStringLiteral("\n--\n"));
}

TEST(DemoReports, OrderListWithGroupsDetailsSubreportAndCustomerCards)
{
    DemoData data;
    auto result = run(demoLayout("Auftragsliste.fr3"), data.sets());
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(result->warnings, QStringList());
    const rpt::PreparedReport& pages = result->pages;
    ASSERT_GE(pages.pageCount(), 3);
    const QStringList first = pageLines(pages.page(0));
    EXPECT_EQ(first[0], "Demo");                  // the overlay
    EXPECT_EQ(first[1], "Aufträge nach Kunden");  // the title comes before the page header
    EXPECT_TRUE(first[2].startsWith("Formwerk Demo GmbH – Auftragsliste | Stand ")) << first[2].toStdString();
    EXPECT_EQ(first[3], "Auftrag | Datum | Betrag");
    EXPECT_EQ(first[4], "Kunde 1: Kunde 1 GmbH");
    EXPECT_EQ(first[5], "1001 | 16.03.2023 | 1.487,50 €");
    EXPECT_EQ(first[6], "1 x Schraube M3 | 0,25");
    EXPECT_EQ(first[7], "10 x Dübel");  // HideZeros
    const QString text = allText(pages);
    if (qEnvironmentVariableIsSet("DUMP_DEMO"))
        printf("%s\n", qPrintable(text));
    // Parts: the order list, then the customer cards with their own numbering.
    int listPages = 0, cardPages = 0;
    // The last line of a page is its footer and tells which part the page belongs to. The sum
    // checked below fails if a page ends with neither footer.
    for (int i = 0; i < pages.pageCount(); ++i) {
        const QString last = pageLines(pages.page(i)).last();
        listPages += last.startsWith("Seite ") ? 1 : 0;
        cardPages += last.startsWith("Karte ") ? 1 : 0;
    }
    EXPECT_EQ(listPages + cardPages, pages.pageCount());
    // Both places of %1 take the same number, so this looks for the last page of the list, such as
    // "Seite 2 von 2". It would fail if the total included the card pages.
    EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %1").arg(listPages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Karte 1 von %1").arg(cardPages)));
    // The total covers all 20 orders, including the two negative ones: 18012.50 - 137.50 = 17875.
    EXPECT_TRUE(text.contains("Gesamtsumme 17.875,00 € | Artikel"));  // beside it the sub-report's title
    EXPECT_TRUE(text.contains("20 Aufträge, größter 1825"));
    // Totals of a group, the sub-report's articles, the overlay on every page.
    EXPECT_TRUE(text.contains("Artikel 5 | 49,95"));
    int overlays = 0;
    for (int i = 0; i < pages.pageCount(); ++i)
        overlays += pageLines(pages.page(i)).count("Demo");
    EXPECT_EQ(overlays, listPages);  // the cards' page has no overlay
    // The long note of customer 5 continues where the column or page breaks.
    EXPECT_TRUE(text.contains("Gesprächsnotiz 90: Lieferung bestätigt."));
    // Highlight: amounts over 1000 bold and red.
    const rpt::DisplayItem* high = findText(pages.page(0), "1.487,50 €");
    ASSERT_TRUE(high);
    EXPECT_EQ(pages.resources().penAt(high->pen).color, qRgb(255, 0, 0));
    EXPECT_TRUE(pages.resources().fontAt(high->font).bold);
}

TEST(DemoReports, ScriptReportHidesCountsColoursAndBuildsByScript)
{
    InitZAMFunctions();
    DemoData data;
    auto result = run(demoLayout("Skriptbericht.fr3"), data.sets());
    // Called before the first ASSERT, since a failing ASSERT leaves the test at once and would
    // skip it.
    DoneZAMFunctions();
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 2);
    const QStringList first = pageLines(result->pages.page(0));
    EXPECT_EQ(first[0], "Aufträge mit Betrag (Skript)");
    EXPECT_EQ(first[1], "1. | 1001 Kunde_1_GmbH | 1.487,50");
    // The title, one line for each positive amount and two closing lines: 1 + 18 + 2 = 21. The two
    // orders with negative amounts are the ones counted as left out below.
    EXPECT_EQ(first.size(), 1 + data.anzahl + 2);
    EXPECT_TRUE(first[first.size() - 2].startsWith(QStringLiteral("Gezeigt: %1, ausgelassen: %2, Summe: ")
                                                       .arg(data.anzahl)
                                                       .arg(data.auftraege->RecordCount() - data.anzahl)));
    EXPECT_EQ(first.last(), "Erster Monat: Januar, Bediener: ***");
    const QStringList second = pageLines(result->pages.page(1));
    // A heading and twelve rows, the last being 12 and its square.
    ASSERT_EQ(second.size(), 13);
    EXPECT_EQ(second[0], "Zahl und Quadrat");
    EXPECT_EQ(second[12], "12 | 144");
    // Display items carry only indexes of fonts and pens, so what the script changed is read
    // through the report's resource table.
    const rpt::ResourceTable& resources = result->pages.resources();
    EXPECT_TRUE(resources.fontAt(findText(result->pages.page(1), "9")->font).bold);
    EXPECT_FALSE(resources.fontAt(findText(result->pages.page(1), "4")->font).bold);
    EXPECT_EQ(resources.penAt(findText(result->pages.page(0), "1.487,50")->pen).color, qRgb(255, 0, 0));
}

// The text of a PDF as pdftotext -layout reads it, and its page count.
QPair<QString, int> readPdf(const QString& path)
{
    // If a tool cannot be started, its output is empty and the page count stays 0, so the callers'
    // checks for text and pages fail.
    QProcess text;
    text.start("pdftotext", {"-layout", path, "-"});
    text.waitForFinished();
    QProcess info;
    info.start("pdfinfo", {path});
    info.waitForFinished();
    int pages = 0;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith("Pages:"))
            pages = line.mid(6).trimmed().toInt();
    return {QString::fromUtf8(text.readAllStandardOutput()), pages};
}

TEST(DemoReports, PdfsReadBackWithTheirTextsAndPageCounts)
{
    InitZAMFunctions();
    DemoData data;
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("FORMWERK_DEMO_PDF_DIR");  // to look at them
    for (const char* name : {"Auftragsliste.fr3", "Skriptbericht.fr3"}) {
        auto result = run(demoLayout(name), data.sets());
        ASSERT_EQ(result->error, QString()) << name;
        // The temporary directory is deleted at the end of the test; with the variable set, the
        // files are written to that directory instead and remain.
        const QString pdf = (keep.isEmpty() ? dir.path() : keep) + u'/' + QString::fromLatin1(name) + ".pdf";
        rpt::exportPdfFile(result->pages, pdf);
        const auto [text, pages] = readPdf(pdf);
        // The count comes from pdfinfo, not from the exporter, so a page lost or added in writing
        // shows here.
        EXPECT_EQ(pages, result->pages.pageCount()) << name;
        if (QByteArray(name) == "Auftragsliste.fr3") {
            EXPECT_TRUE(text.contains("Aufträge nach Kunden"));
            EXPECT_TRUE(text.contains("Seite 1 von 2"));
            EXPECT_TRUE(text.contains("Gesamtsumme 17.875,00 €"));
            EXPECT_TRUE(text.contains("Gesprächsnotiz 90: Lieferung bestätigt."));
        } else {
            EXPECT_TRUE(text.contains("1001 Kunde_1_GmbH"));
            EXPECT_TRUE(text.contains("12") && text.contains("144"));
        }
    }
    DoneZAMFunctions();
}

// A form drawn on the page without bands, the page run once per customer;
// a dot-matrix page whose frames of box-drawing characters reach the PDF.
TEST(DemoReports, PaymentSlipAndDotMatrixListReadBack)
{
    DemoData data;
    QTemporaryDir dir;
    auto slips = run(demoLayout("Zahlschein.fr3"), data.sets());
    ASSERT_EQ(slips->error, QString());
    EXPECT_EQ(slips->warnings, QStringList());
    ASSERT_EQ(slips->pages.pageCount(), 8);
    const QString slipPdf = dir.filePath("Zahlschein.pdf");
    rpt::exportPdfFile(slips->pages, slipPdf);
    // pdftotext ends each page with a form feed, so eight pages split into nine parts, the last
    // one empty. Hence at least eight is asked for, not exactly eight.
    const QStringList slipPages = readPdf(slipPdf).first.split(u'\f');
    ASSERT_GE(slipPages.size(), 8);
    for (int i = 0; i < 8; ++i) {
        // The slips follow the order of the customer table: part i belongs to customer i + 1,
        // whose name the form prints in capitals.
        EXPECT_TRUE(slipPages[i].contains(QStringLiteral("KUNDE %1 GMBH").arg(i + 1))) << slipPages[i].toStdString();
        EXPECT_TRUE(slipPages[i].contains(QStringLiteral("%1 VON 8").arg(i + 1)));
        EXPECT_TRUE(slipPages[i].contains("SEPA-Überweisung / Zahlschein"));
    }

    auto list = run(demoLayout("Nadeldrucker.fr3"), data.sets());
    ASSERT_EQ(list->error, QString());
    EXPECT_EQ(list->warnings, QStringList());
    const QString listPdf = dir.filePath("Nadeldrucker.pdf");
    rpt::exportPdfFile(list->pages, listPdf);
    const QString text = readPdf(listPdf).first;
    EXPECT_TRUE(text.contains("╔══════")) << text.toStdString();
    EXPECT_TRUE(text.contains("║ FORMWERK DEMO GMBH"));
    // pdftotext -layout fills the gaps between columns with as many spaces as the positions need,
    // so the pattern fixes the texts and leaves the number of spaces open.
    EXPECT_TRUE(text.contains(QRegularExpression("1001 +16\\.03\\.2023 Kunde 1 GmbH +1\\.487,50")));
    EXPECT_FALSE(text.contains("#27#64"));  // the printer command
}

}  // namespace
