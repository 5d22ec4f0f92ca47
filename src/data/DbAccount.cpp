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
