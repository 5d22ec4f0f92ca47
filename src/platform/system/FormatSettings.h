#pragma once
// The process's number and date formats. One instance for the whole process,
// set to the German defaults at start; date and time patterns use the
// classic pattern letters (d, m, y, h, n, s, z, am/pm, "/" and ":" for the
// separators, "mm" after "hh" meaning minutes).
//
// Tests change the settings only through ScopedFormatSettings, which restores
// the previous values when it goes out of scope. UI thread only.

#include <QChar>
#include <QString>
#include <QStringList>

namespace sys {

struct FormatSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QChar dateSeparator = QLatin1Char('.');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString longDateFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");
    QString shortTimeFormat = QStringLiteral("hh:mm");
    QString longTimeFormat = QStringLiteral("hh:mm:ss");
    QString timeAMString = QStringLiteral("AM");
    QString timePMString = QStringLiteral("PM");
    QStringList shortMonthNames = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                   "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    QStringList longMonthNames = {"Januar", "Februar", "März",     "April",   "Mai",      "Juni",
                                  "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    QStringList shortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    QStringList longDayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    int twoDigitYearCenturyWindow = 50;
    // Money ("%m"): the sign placement codes of the classic runtime; German: "1 €", "-1 €".
    QString currencyString = QStringLiteral("€");
    int currencyFormat = 3;
    int negCurrFormat = 8;
    int currencyDecimals = 2;

    static FormatSettings german();
};

// The process-wide settings.
FormatSettings& formatSettings();

class ScopedFormatSettings {
public:
    ScopedFormatSettings();                                  // keeps the current values for restoring
    explicit ScopedFormatSettings(const FormatSettings& temporary);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    FormatSettings m_saved;
};

}  // namespace sys
