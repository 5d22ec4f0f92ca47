#pragma once
// The demo company database: the schema from demo/schema/*.sql and rows
// made up by a deterministic generator (the same size and seed give the
// same rows on every machine).

#include <QString>
#include <QStringList>

namespace fb {
class Connection;
}

namespace demo {

struct DemoSize {
    int customers = 0;     // KUNDEN with SATZART "K"
    int suppliers = 0;     // KUNDEN with SATZART "L"
    int articles = 0;      // ARTIKEL
    int documents = 0;     // BELEG ("VK": offers, delivery notes, invoices, credit notes)
    int maxPositions = 0;  // BELEGPOS per document: 1 to maxPositions

    static DemoSize none() { return {}; }
    // A few dozen rows of every table: quick enough for any test.
    static DemoSize small() { return {40, 10, 30, 60, 4}; }
    // Tens of thousands of rows for browsing and reports (about 68,000).
    static DemoSize full() { return {4500, 500, 3000, 15000, 5}; }
    bool isEmpty() const { return customers + suppliers + articles + documents == 0; }
    QString key() const;   // e.g. "40-10-30-60-4", for caches
};

// Folder of the schema scripts (compiled in; the source tree's demo/schema).
QString schemaDir();
// The schema scripts in the order they run.
QStringList schemaFiles(const QString& dir = schemaDir());

// Creates the database named by the connection's database name (user and
// password as set on it; the connection is switched to dialect 1, WIN1252
// and without forced writes), runs the schema scripts and adds the rows.
// The connection is connected afterwards. Throws fb::Error.
void createCompanyDatabase(fb::Connection& connection, const DemoSize& size, const QString& dir = schemaDir());

// Adds generated rows to a database that has the schema and moves the
// ZAMDEF counters past the numbers used.
void generateRows(fb::Connection& connection, const DemoSize& size, quint64 seed = 4711);

}  // namespace demo
