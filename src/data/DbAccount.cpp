/*
 * Finds each database setting by trying the environment first and the settings store second, with
 * a built-in value last. User name and password are looked up separately, so they can come from
 * different places. Nothing is kept between calls: each one reads the environment and opens the
 * store again.
 */
#include "data/DbAccount.h"

#include <QSettings>

namespace {

QString firstOf(const char* variable, QSettings& settings, const char* key, const char* shipped)
{
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        value = settings.value(QLatin1String(key)).toString();
    if (value.isEmpty())
        value = QString::fromUtf8(shipped);
    return value;
}

}  // namespace

TDbAccount DatabaseAccount()
{
    QSettings settings(QStringLiteral("ZAM"), QStringLiteral("Formwerk"));
    return {firstOf("ISC_USER", settings, "Datenbank/Benutzer", FORMWERK_DB_USER),
            firstOf("ISC_PASSWORD", settings, "Datenbank/Passwort", FORMWERK_DB_PASSWORD)};
}

int DatabaseConnectTimeout()
{
    QSettings settings(QStringLiteral("ZAM"), QStringLiteral("Formwerk"));
    // An unusable value does not end the search: "abc" or "0" in the variable moves on to the
    // store, and "4000" there moves on to the default.
    for (const QString& text : {qEnvironmentVariable("FORMWERK_DB_TIMEOUT"),
                                settings.value(QStringLiteral("Datenbank/Wartezeit")).toString()}) {
        bool number = false;
        const int seconds = text.trimmed().toInt(&number);
        if (number && seconds >= 1 && seconds <= 3600)
            return seconds;
    }
    return DefaultConnectTimeout;
}
