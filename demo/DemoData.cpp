// The generator of demo rows: German names, places and articles put
// together by a small deterministic random generator.
#include "DemoDatabase.h"

#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/system/DateTime.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace demo {

namespace {

// splitmix64: the same sequence everywhere, unlike the standard distributions.
class Random {
public:
    // Any seed will do, zero included, because next() adds its constant before it mixes.
    explicit Random(quint64 seed) : m_state(seed) {}
    // The state moves only by the addition, which is meant to wrap at 64 bits. The mixing works on
    // the copy z, so the returned value never feeds back into the sequence.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Both ends can come up: between(0, 2) takes next() % 3 and gives 0, 1 or 2. high must not be
    // below low, since high = low - 1 would make the divisor zero.
    int between(int low, int high) { return low + static_cast<int>(next() % static_cast<quint64>(high - low + 1)); }
    // Uses up one draw whatever the percentage: 0 never succeeds, because the draw starts at 1,
    // and 100 always does.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // Returns a reference into the array that was passed, so that array must outlive the result;
    // the callers here pass the constant tables below.
    template <typename T, size_t N>
    const T& pick(const std::array<T, N>& items) { return items[next() % N]; }

private:
    // The whole state of the generator. One stream serves all rows, so a draw that is added,
    // dropped or moved changes every value drawn after it.
    quint64 m_state;
};

// The tables hold UTF-8 text and are read with QString::fromUtf8. The stated size must match the
// entries: a larger one leaves null pointers at the end for pick() to hit. Changing a table's
// length also changes which entry a given draw selects.
const std::array<const char*, 60> kSurnames = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
    "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier",
    "Lehmann", "Köhler", "Herrmann", "König", "Walter", "Huber", "Kaiser", "Fuchs", "Peters", "Möller",
    "Weiß", "Jung", "Hahn", "Vogel", "Günther", "Keller", "Frank", "Berger", "Böhm", "Jäger",
    "Groß", "Seidel", "Brandt", "Haas", "Graf", "Dietrich", "Kühn", "Engel", "Voigt", "Sauer"};
const std::array<const char*, 16> kTrades = {
    "Bau", "Elektro", "Metallbau", "Holzhandel", "Sanitär", "Autohaus", "Bäckerei", "Druckerei",
    "Gärtnerei", "Schreinerei", "Malerbetrieb", "Spedition", "Getränkehandel", "Büroservice", "Dachdeckerei",
    "Fliesenleger"};
const std::array<const char*, 7> kForms = {"GmbH", "KG", "GmbH & Co. KG", "AG", "e.K.", "OHG", "& Söhne"};
const std::array<const char*, 20> kFirstNames = {
    "Anna", "Bernd", "Claudia", "Dieter", "Elke", "Frank", "Gisela", "Hans", "Ingrid", "Jürgen",
    "Karin", "Lothar", "Monika", "Norbert", "Petra", "Rüdiger", "Sabine", "Thomas", "Ursula", "Wolfgang"};
// Postcode and town are drawn as one pair so that they belong together. The postcode is text
// because a number would lose the leading zero of 04109 or 01067.
const std::array<std::pair<const char*, const char*>, 40> kPlaces = {{
    {"10115", "Berlin"}, {"20095", "Hamburg"}, {"80331", "München"}, {"50667", "Köln"},
    {"60311", "Frankfurt am Main"}, {"70173", "Stuttgart"}, {"40213", "Düsseldorf"}, {"44135", "Dortmund"},
    {"45127", "Essen"}, {"04109", "Leipzig"}, {"28195", "Bremen"}, {"01067", "Dresden"},
    {"30159", "Hannover"}, {"90402", "Nürnberg"}, {"47051", "Duisburg"}, {"44787", "Bochum"},
    {"42103", "Wuppertal"}, {"33602", "Bielefeld"}, {"53111", "Bonn"}, {"48143", "Münster"},
    {"76133", "Karlsruhe"}, {"68159", "Mannheim"}, {"86150", "Augsburg"}, {"65183", "Wiesbaden"},
    {"41061", "Mönchengladbach"}, {"38100", "Braunschweig"}, {"24103", "Kiel"}, {"52062", "Aachen"},
    {"09111", "Chemnitz"}, {"06108", "Halle (Saale)"}, {"39104", "Magdeburg"}, {"79098", "Freiburg im Breisgau"},
    {"23552", "Lübeck"}, {"99084", "Erfurt"}, {"55116", "Mainz"}, {"18055", "Rostock"},
    {"66111", "Saarbrücken"}, {"45468", "Mülheim an der Ruhr"}, {"97070", "Würzburg"}, {"89073", "Ulm"}}};
const std::array<const char*, 20> kStreets = {
    "Hauptstraße", "Schulstraße", "Gartenstraße", "Bahnhofstraße", "Dorfstraße", "Bergstraße", "Birkenweg",
    "Lindenstraße", "Kirchstraße", "Waldstraße", "Schillerstraße", "Goethestraße", "Am Markt", "Mühlenweg",
    "Wiesenweg", "Königsallee", "Industriestraße", "Grüner Weg", "Schloßstraße", "Brückenstraße"};
const std::array<const char*, 4> kGroups = {"A", "B", "C", "D"};
const std::array<const char*, 4> kOperators = {"ANNA", "BERT", "CARL", "DORA"};

// Noun, group and unit are drawn together so that an article is consistent. The unit matters again
// in documents(), which gives whole quantities only to "Stk" and "Pck".
struct ArticleKind {
    const char* noun;
    const char* group;
    const char* unit;
};
const std::array<ArticleKind, 24> kArticleKinds = {{
    {"Schraube", "Schrauben", "Pck"}, {"Mutter", "Schrauben", "Pck"}, {"Dübel", "Schrauben", "Pck"},
    {"Hammer", "Werkzeug", "Stk"}, {"Zange", "Werkzeug", "Stk"}, {"Säge", "Werkzeug", "Stk"},
    {"Bohrer", "Werkzeug", "Stk"}, {"Kabel", "Elektro", "m"}, {"Steckdose", "Elektro", "Stk"},
    {"Schalter", "Elektro", "Stk"}, {"Leuchte", "Elektro", "Stk"}, {"Rohr", "Sanitär", "m"},
    {"Ventil", "Sanitär", "Stk"}, {"Wasserhahn", "Sanitär", "Stk"}, {"Wandfarbe", "Farben", "l"},
    {"Lack", "Farben", "l"}, {"Pinsel", "Farben", "Stk"}, {"Brett", "Holz", "Stk"},
    {"Dachlatte", "Holz", "m"}, {"Spanplatte", "Holz", "Stk"}, {"Spaten", "Garten", "Stk"},
    {"Gartenschlauch", "Garten", "m"}, {"Rasendünger", "Garten", "kg"}, {"Ordner", "Büro", "Stk"}}};
// An entry may contain a space, as "extra stark" does, but the nouns above may not: articles()
// cuts the noun off at the first space of the name.
const std::array<const char*, 10> kQualities = {"verzinkt", "Edelstahl", "groß", "klein", "weiß",
                                                "schwarz", "Profi", "Öko", "extra stark", "Standard"};

QString emailOf(const QString& name, int number)
{
    // Lower case comes first, so the replacements need only the small umlauts and the filter only
    // a to z. The replacements must run before the filter, which would otherwise drop the umlauts:
    // "mller" instead of "mueller".
    QString local = name.toLower();
    local.replace(QStringLiteral("ä"), QStringLiteral("ae")).replace(QStringLiteral("ö"), QStringLiteral("oe"));
    local.replace(QStringLiteral("ü"), QStringLiteral("ue")).replace(QStringLiteral("ß"), QStringLiteral("ss"));
    // Static, so the pattern is built once and not for every customer.
    static const QRegularExpression notLetter(QStringLiteral("[^a-z]"));
    local.remove(notLetter);
    return QStringLiteral("%1%2@example.de").arg(local.left(20)).arg(number);
}

double cents(double value) { return std::round(value * 100.0) / 100.0; }

// The demo's calendar runs from 2022 to 2024, whatever today is.
TDateTime dayIn(Random& random)
{
    // A whole number added to a TDateTime counts days. The offset runs from 0 to 1094, so the
    // latest day is 30 December 2024.
    return sys::encodeDate(2022, 1, 1) + random.between(0, 3 * 365 - 1);
}

// Adds a time from 07:00:00 to 18:00:00 as a fraction of a day; a draw of 43200 seconds adds 0.5,
// which is noon. The day passed in must not carry a time already.
TDateTime timeOn(TDateTime day, Random& random)
{
    return day + random.between(7 * 3600, 18 * 3600) / 86400.0;
}

// Who created and who last changed a row, and when. A row that was never changed repeats the
// creator and the creation time as its last change.
struct Audit {
    QString creator;
    TDateTime created;
    QString changer;
    TDateTime changed;
};

Audit auditFor(TDateTime day, Random& random)
{
    // Values in a braced list are evaluated from left to right, so the operator is always drawn
    // before the time.
    Audit audit{QString::fromUtf8(random.pick(kOperators)), timeOn(day, random), QString(), 0};
    // About 40 of 100 rows get a later change, 1 to 200 whole days after creation and at the same
    // time of day. It can fall in 2025, after the last day dayIn() gives.
    if (random.chance(40)) {
        audit.changer = QString::fromUtf8(random.pick(kOperators));
        audit.changed = audit.created + random.between(1, 200);
    } else {
        audit.changer = audit.creator;
        audit.changed = audit.created;
    }
    return audit;
}

// Works for every insert whose SQL names these four parameters; it only fills them, so it has to
// come before execute().
void setAudit(fb::Statement& insert, const Audit& audit)
{
    insert.param(QStringLiteral("CREATEBED")).setString(audit.creator);
    insert.param(QStringLiteral("CREATEDATUM")).setDateTime(audit.created);
    insert.param(QStringLiteral("AENDBED")).setString(audit.changer);
    insert.param(QStringLiteral("AENDDATUM")).setDateTime(audit.changed);
}

// The key shared by a document's head and its positions.
void setDocumentKey(fb::Statement& insert, const QString& type, int number)
{
    // The fixed "VK" below must agree with the "/VK" that documents() puts into its counter keys.
    insert.param(QStringLiteral("BELEGTYP")).setString(type);
    insert.param(QStringLiteral("BELEGART")).setString(QStringLiteral("VK"));
    insert.param(QStringLiteral("BELEGNR")).setInt(number);
}

// Fills the tables through one transaction and one random stream. customers() and articles()
// remember what they insert, documents() draws from that, and counters() writes the last numbers
// all three noted, so it has to run last.
class Generator {
public:
    // Keeps references only: connection and transaction must outlive the generator, and the
    // transaction must be started before the first insert.
    Generator(fb::Connection& connection, fb::Transaction& transaction, quint64 seed)
        : m_connection(connection), m_transaction(transaction), m_random(seed)
    {
    }

    void customers(const char* kind, int firstNumber, int count);
    void articles(int count);
    void documents(int count, int maxPositions);
    void counters();

private:
    // The part of an inserted article that a document position copies, kept in memory so that
    // documents() need not read the table back.
    struct ArticleRow {
        int number;
        QString name;
        QString unit;
        double price;
    };

    QString companyName();

    fb::Connection& m_connection;
    fb::Transaction& m_transaction;
    Random m_random;
    // The name and place as stored in KUNDEN, for copying into document heads.
    struct CustomerRow {
        int number;
        QString name;
        QString place;
    };

    std::vector<ArticleRow> m_articles;
    std::vector<CustomerRow> m_customers;
    std::map<QString, int> m_lastNumber;  // counter key -> last number given out
};

// Picks one of three shapes with equal chance, for example "Bau Müller GmbH", "Müller, Anna" or
// "Müller KG".
QString Generator::companyName()
{
    QString surname = QString::fromUtf8(m_random.pick(kSurnames));
    switch (m_random.between(0, 2)) {
    case 0: return QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(m_random.pick(kTrades)), surname,
                                                   QString::fromUtf8(m_random.pick(kForms)));
    case 1: return QStringLiteral("%1, %2").arg(surname, QString::fromUtf8(m_random.pick(kFirstNames)));
    default: return QStringLiteral("%1 %2").arg(surname, QString::fromUtf8(m_random.pick(kForms)));
    }
}

// Inserts count rows of one kind, numbered upwards from firstNumber. One statement serves all
// rows, so each pass must set every parameter that varies, including those that stay empty.
void Generator::customers(const char* kind, int firstNumber, int count)
{
    fb::Statement insert(m_connection, m_transaction,
                         QStringLiteral("insert into KUNDEN (SATZART, NR, NAME, NAME2, STRASSE, PLZ, ORT, TELEFON, "
                                        "EMAIL, ADRESSGRP, UMSATZ, RABATT, KREDITLIMIT, ERSTKONTAKT, BEMERKUNG, "
                                        "AENDBED, AENDDATUM, CREATEBED, CREATEDATUM) values (:SATZART, :NR, :NAME, "
                                        ":NAME2, :STRASSE, :PLZ, :ORT, :TELEFON, :EMAIL, :ADRESSGRP, :UMSATZ, "
                                        ":RABATT, :KREDITLIMIT, :ERSTKONTAKT, :BEMERKUNG, :AENDBED, :AENDDATUM, "
                                        ":CREATEBED, :CREATEDATUM)"));
    // Set once before the loop; the rows rely on the statement keeping this value from one
    // execute() to the next.
    insert.param(QStringLiteral("SATZART")).setString(QString::fromLatin1(kind));
    for (int i = 0; i < count; ++i) {
        int number = firstNumber + i;
        QString name = companyName();
        const auto& place = m_random.pick(kPlaces);
        TDateTime first = dayIn(m_random);
        insert.param(QStringLiteral("NR")).setInt(number);
        // The longest name the tables can form, "Getränkehandel Zimmermann GmbH & Co. KG", has 39
        // characters, so the cut takes effect only if longer words are added.
        insert.param(QStringLiteral("NAME")).setString(name.left(40));
        insert.param(QStringLiteral("NAME2")).setValue(
            m_random.chance(30) ? QVariant(QStringLiteral("z. Hd. %1").arg(QString::fromUtf8(m_random.pick(kFirstNames))))
                                : QVariant());
        insert.param(QStringLiteral("STRASSE"))
            .setString(QStringLiteral("%1 %2").arg(QString::fromUtf8(m_random.pick(kStreets))).arg(m_random.between(1, 180)));
        insert.param(QStringLiteral("PLZ")).setString(QString::fromUtf8(place.first));
        insert.param(QStringLiteral("ORT")).setString(QString::fromUtf8(place.second));
        insert.param(QStringLiteral("TELEFON"))
            .setString(QStringLiteral("0%1 %2").arg(m_random.between(30, 999)).arg(m_random.between(100000, 9999999)));
        // Only the first word of the name is used: the trade in "Bau Müller GmbH", the surname in
        // the other two shapes. A trailing comma is removed by emailOf().
        insert.param(QStringLiteral("EMAIL")).setString(emailOf(name.section(QLatin1Char(' '), 0, 0), number));
        insert.param(QStringLiteral("ADRESSGRP")).setString(QString::fromUtf8(m_random.pick(kGroups)));
        insert.param(QStringLiteral("UMSATZ")).setDouble(cents(m_random.between(0, 25000000) / 100.0));
        // Gives 0 to 15 in steps of a quarter, which a double holds exactly.
        insert.param(QStringLiteral("RABATT")).setDouble(m_random.between(0, 60) / 4.0);
        insert.param(QStringLiteral("KREDITLIMIT")).setInt(m_random.between(0, 40) * 500);
        insert.param(QStringLiteral("ERSTKONTAKT")).setDateTime(first);
        // Depends on the number and not on a draw, so it leaves the random stream alone. From
        // 10001 on, the first row with a remark is 10003.
        insert.param(QStringLiteral("BEMERKUNG")).setValue(
            number % 7 == 0 ? QVariant(QStringLiteral("Zahlungsziel 30 Tage.\r\nLieferung nur werktags, bitte vorher anrufen."))
                            : QVariant());
        // The row counts as created on the day of first contact.
        setAudit(insert, auditFor(first, m_random));
        insert.execute();
        // Only kinds starting with 'K' are remembered, so documents are never made out to the "L"
        // rows. The name is cut as in the insert, so that both copies agree.
        if (kind[0] == 'K')
            m_customers.push_back({number, name.left(40), QString::fromUtf8(place.second)});
    }
    // With a count of 0 this is firstNumber - 1, so the next number given out would still be the
    // first one.
    m_lastNumber[QStringLiteral("KUNDEN/") + QLatin1String(kind)] = firstNumber + count - 1;
}

void Generator::articles(int count)
{
    fb::Statement insert(m_connection, m_transaction,
                         QStringLiteral("insert into ARTIKEL (NR, NAME, BESCHREIBUNG, EINHEIT, WARENGRUPPE, PREIS, "
                                        "EKPREIS, BESTAND, MWST, GEWICHT, DATUM, AKTIV, BILD, AENDBED, AENDDATUM, "
                                        "CREATEBED, CREATEDATUM) values (:NR, :NAME, :BESCHREIBUNG, :EINHEIT, "
                                        ":WARENGRUPPE, :PREIS, :EKPREIS, :BESTAND, :MWST, :GEWICHT, :DATUM, :AKTIV, "
                                        ":BILD, :AENDBED, :AENDDATUM, :CREATEBED, :CREATEDATUM)"));
    for (int i = 0; i < count; ++i) {
        // Must stay in step with the 100000 + count noted as the last number at the end.
        int number = 100001 + i;
        const ArticleKind& kind = m_random.pick(kArticleKinds);
        // The first arg() call fills two places at once and leaves %3 for the number, as in
        // "Hammer Profi 42".
        QString name = QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(kind.noun),
                                                      QString::fromUtf8(m_random.pick(kQualities)))
                           .arg(m_random.between(1, 120));
        double price = cents(m_random.between(50, 99999) / 100.0);
        TDateTime listed = dayIn(m_random);
        insert.param(QStringLiteral("NR")).setInt(number);
        insert.param(QStringLiteral("NAME")).setString(name);
        // section() from index 1 drops the noun and keeps the rest: "Säge extra stark 42" gives
        // "extra stark 42".
        insert.param(QStringLiteral("BESCHREIBUNG"))
            .setString(QStringLiteral("%1 für Handwerk und Haus, Qualität %2").arg(QString::fromUtf8(kind.noun), name.section(QLatin1Char(' '), 1)));
        insert.param(QStringLiteral("EINHEIT")).setString(QString::fromUtf8(kind.unit));
        insert.param(QStringLiteral("WARENGRUPPE")).setString(QString::fromUtf8(kind.group));
        insert.param(QStringLiteral("PREIS")).setDouble(price);
        // 55 to 80 percent of the selling price: 10.00 at 62 percent gives 6.20.
        insert.param(QStringLiteral("EKPREIS")).setDouble(cents(price * m_random.between(55, 80) / 100.0));
        insert.param(QStringLiteral("BESTAND")).setDouble(m_random.between(0, 5000000) / 1000.0);
        insert.param(QStringLiteral("MWST")).setInt(m_random.chance(85) ? 19 : 7);
        insert.param(QStringLiteral("GEWICHT")).setDouble(m_random.between(1, 250000) / 1000.0);
        insert.param(QStringLiteral("DATUM")).setDateTime(listed);
        insert.param(QStringLiteral("AKTIV")).setString(m_random.chance(95) ? QStringLiteral("J") : QStringLiteral("N"));
        QByteArray picture;
        // Every fiftieth article, starting with 100050, gets 64 random bytes at one draw per byte;
        // the others use no draw here and get an empty value.
        if (number % 50 == 0)
            for (int b = 0; b < 64; ++b)
                picture.append(static_cast<char>(m_random.next() & 0xFF));
        insert.param(QStringLiteral("BILD")).setValue(picture.isEmpty() ? QVariant() : QVariant(picture));
        setAudit(insert, auditFor(listed, m_random));
        insert.execute();
        // Keeps the rounded price, so positions calculate with the same figure that the article
        // row holds.
        m_articles.push_back({number, name, QString::fromUtf8(kind.unit), price});
    }
    m_lastNumber[QStringLiteral("ARTIKEL")] = 100000 + count;
}

void Generator::documents(int count, int maxPositions)
{
    // Comes before the check below, so a size without documents may also do without customers and
    // articles.
    if (count == 0)
        return;
    // An empty list would make the remainder by its size below a division by zero.
    if (m_customers.empty() || m_articles.empty())
        throw fb::Error(QStringLiteral("demo documents need customers and articles"));
    fb::Statement head(m_connection, m_transaction,
                       QStringLiteral("insert into BELEG (BELEGTYP, BELEGART, BELEGNR, BELEGDATUM, KUNDENNR, NAME, ORT, "
                                      "NETTO, MWSTBETRAG, BRUTTO, KZAUSDRUCK, BEMERKUNG, AENDBED, AENDDATUM, CREATEBED, "
                                      "CREATEDATUM) values (:BELEGTYP, :BELEGART, :BELEGNR, :BELEGDATUM, :KUNDENNR, "
                                      ":NAME, :ORT, :NETTO, :MWSTBETRAG, :BRUTTO, :KZAUSDRUCK, :BEMERKUNG, :AENDBED, "
                                      ":AENDDATUM, :CREATEBED, :CREATEDATUM)"));
    fb::Statement position(m_connection, m_transaction,
                           QStringLiteral("insert into BELEGPOS (BELEGTYP, BELEGART, BELEGNR, POS, ARTIKELNR, "
                                          "BEZEICHNUNG, MENGE, EINHEIT, PREIS, RABATT, BETRAG, AENDBED, AENDDATUM, "
                                          "CREATEBED, CREATEDATUM) values (:BELEGTYP, :BELEGART, :BELEGNR, :POS, "
                                          ":ARTIKELNR, :BEZEICHNUNG, :MENGE, :EINHEIT, :PREIS, :RABATT, :BETRAG, "
                                          ":AENDBED, :AENDDATUM, :CREATEBED, :CREATEDATUM)"));
    // Each document type counts from 1 on its own; a type seen for the first time starts at 0 and
    // is raised before use.
    std::map<QString, int> numbers;
    for (int i = 0; i < count; ++i) {
        int roll = m_random.between(1, 100);
        // Rolls 1 to 50 give R, 51 to 75 L, 76 to 95 A and 96 to 100 G, that is 50, 25, 20 and 5
        // percent.
        QString type = roll <= 50 ? QStringLiteral("R") : roll <= 75 ? QStringLiteral("L") : roll <= 95 ? QStringLiteral("A") : QStringLiteral("G");
        int number = ++numbers[type];
        const CustomerRow& customer = m_customers[m_random.next() % m_customers.size()];
        TDateTime day = dayIn(m_random);
        // Drawn once per document, so the head and all its positions carry the same creator,
        // changer and times.
        Audit audit = auditFor(day, m_random);
        double net = 0;
        // With maxPositions at 0 or below, the document has only a head, with totals of zero.
        int positions = maxPositions > 0 ? m_random.between(1, maxPositions) : 0;
        for (int p = 1; p <= positions; ++p) {
            const ArticleRow& article = m_articles[m_random.next() % m_articles.size()];
            // Pieces and packs come in whole numbers from 1 to 50, everything else in hundredths
            // from 0.01 to 200.00.
            double quantity = article.unit == QLatin1String("Stk") || article.unit == QLatin1String("Pck")
                                  ? m_random.between(1, 50)
                                  : m_random.between(1, 20000) / 100.0;
            double discount = m_random.chance(20) ? m_random.between(1, 10) : 0;
            // Rounded per position, before summing, so that the net total matches the stored
            // amounts: 3 at 19.99 less 5 percent is 56.9715, stored as 56.97.
            double amount = cents(quantity * article.price * (100 - discount) / 100.0);
            // Only the amount turns negative, and through it the net, tax and gross totals;
            // quantity and price stay positive.
            if (type == QLatin1String("G"))
                amount = -amount;
            net += amount;
            setDocumentKey(position, type, number);
            position.param(QStringLiteral("POS")).setInt(p);
            position.param(QStringLiteral("ARTIKELNR")).setInt(article.number);
            position.param(QStringLiteral("BEZEICHNUNG")).setString(article.name);
            position.param(QStringLiteral("MENGE")).setDouble(quantity);
            position.param(QStringLiteral("EINHEIT")).setString(article.unit);
            position.param(QStringLiteral("PREIS")).setDouble(article.price);
            position.param(QStringLiteral("RABATT")).setDouble(discount);
            position.param(QStringLiteral("BETRAG")).setDouble(amount);
            setAudit(position, audit);
            position.execute();
        }
        // Adding doubles leaves tiny remainders, so the sum is rounded again before the tax is
        // taken from it.
        net = cents(net);
        double vat = cents(net * 0.19);
        // The head is written after its positions because its totals are known only now. A foreign
        // key from BELEGPOS to BELEG would reject the positions in this order.
        setDocumentKey(head, type, number);
        head.param(QStringLiteral("BELEGDATUM")).setDateTime(day);
        head.param(QStringLiteral("KUNDENNR")).setInt(customer.number);
        head.param(QStringLiteral("NAME")).setString(customer.name);
        head.param(QStringLiteral("ORT")).setString(customer.place);
        head.param(QStringLiteral("NETTO")).setDouble(net);
        head.param(QStringLiteral("MWSTBETRAG")).setDouble(vat);
        // Adds two rounded figures, so the three stored totals agree: net 10.10 gives tax 1.919,
        // stored as 1.92, and gross 12.02.
        head.param(QStringLiteral("BRUTTO")).setDouble(cents(net + vat));
        head.param(QStringLiteral("KZAUSDRUCK")).setString(m_random.chance(70) ? QStringLiteral("1") : QStringLiteral("0"));
        head.param(QStringLiteral("BEMERKUNG")).setValue(
            number % 11 == 0 ? QVariant(QStringLiteral("Bitte Bestellnummer des Kunden angeben.")) : QVariant());
        setAudit(head, audit);
        head.execute();
    }
    // Only types that came up at least once are noted; the counter of any other type stays as it
    // is.
    for (const auto& [type, last] : numbers)
        m_lastNumber[QStringLiteral("BELEG/") + type + QStringLiteral("/VK")] = last;
}

// Moves each counter to the last number the generator gave out.
void Generator::counters()
{
    // Changes existing counter rows only; a key without a row in ZAMDEF updates nothing. The
    // double quotes around TI mark a string only in Firebird's SQL dialect 1; dialect 3 would read
    // a column name.
    fb::Statement update(m_connection, m_transaction,
                         QStringLiteral("update ZAMDEF set W3 = :W3 where SATZART = \"TI\" and IND1 = :IND1 "
                                        "and IND2 = :IND2 and IND3 = :IND3"));
    for (const auto& [key, last] : m_lastNumber) {
        // Keys have one to three parts: "ARTIKEL", "KUNDEN/K", "BELEG/R/VK". value() returns an
        // empty string for a part that is not there, where at() would fail.
        QStringList parts = key.split(QLatin1Char('/'));
        update.param(QStringLiteral("W3")).setString(QString::number(last));
        update.param(QStringLiteral("IND1")).setString(parts.value(0));
        update.param(QStringLiteral("IND2")).setString(parts.value(1));
        update.param(QStringLiteral("IND3")).setString(parts.value(2));
        update.execute();
    }
}

}  // namespace

// Everything goes through one transaction that is committed at the very end, so an exception on
// the way leaves the commit out.
void generateRows(fb::Connection& connection, const DemoSize& size, quint64 seed)
{
    fb::Transaction transaction(connection, {QStringLiteral("write"), QStringLiteral("concurrency"), QStringLiteral("wait")});
    transaction.start();
    Generator generator(connection, transaction, seed);
    // The order matters twice: documents need the rows before them, and all calls share one
    // stream, so a different number of customers also changes the articles for the same seed. The
    // number ranges of the two kinds stay apart up to 60000 customers.
    generator.customers("K", 10001, size.customers);
    generator.customers("L", 70001, size.suppliers);
    generator.articles(size.articles);
    generator.documents(size.documents, size.maxPositions);
    generator.counters();
    transaction.commit();
}

}  // namespace demo
