#pragma once
// The suite's script function library: 32 functions in the category "ZAM"
// for German number layouts, rounding, lenient conversions, date arithmetic,
// day and month names, string editing, mask formatting and system variables;
// and the lenient readers and the mask formatter they are built on.
//
// Start-up: the program calls InitZAMFunctions() once before any report runs
// (it creates the one TFunctions, which registers the functions in the global
// function list of the script engine); DoneZAMFunctions() removes them again.
// At process end the instance is freed and unregisters itself as well.
//
// The readers and FormatMask never throw: unreadable input gives 0 or the
// empty text. They follow the process's FormatSettings (separators, short
// date format, day and month names) and the clock of sys::today().
//
// UI thread only.

#include "platform/script/Value.h"
#include "platform/system/DateTime.h"

#include <QString>
#include <QStringList>

// ---- lenient readers and the mask formatter ------------------------------------

// The ten digit words of the codes "W" and "w", indexed by the digit.
extern const QString DigitWords[10];

enum class TDateOrder { doMDY, doDMY, doYMD };

// The longest readable beginning of the text as a 32-bit integer (leading
// blanks, sign, decimal digits, or hexadecimal after "$", "x" or "0x"); 0 when none.
int TextToInt(const QString& text);
// A number with a point as decimal mark; a comma where the reading stops is
// read as the decimal mark; otherwise the longest readable beginning.
double TextToFloat(const QString& text);
// A date (and time) in the order of the short date format, groups of digits
// separated by ".", the date or the time separator; missing parts from today;
// two-digit years in the window that begins 50 years before this year. 0 when no date.
TDateTime TextToDate(const QString& text);
// A time of day "HH:MM:SS" (hours 1 to 23); 0 when none.
TDateTime TextToTime(const QString& text);
// The order of day, month and year in a date format.
TDateOrder DateOrder(const QString& dateFormat);
// Item index (from 0) of a comma or blank separated list with double-quoted items.
QString ListItem(const QString& text, int index);
// Applies a mask ("C10", "S5", "N08.2", "O10,EUR", "W12,1,2", "D10", "T5", ...)
// to a text, in display mode. An empty mask or an unknown code returns the text.
QString FormatMask(const QString& mask, const QString& text);

// ---- system variables ------------------------------------------------------------

// "name=value" lines, names matched without regard to case; set by a host
// program that has system variables (not owned). Null, as in the workbench:
// System() returns the empty text.
extern QStringList* SystemVars;

// ---- the function library ----------------------------------------------------------

class TFunctions {
public:
    // Registers the 32 functions (owner: this instance) in the global list.
    TFunctions();
    // Removes them again, if the global list still exists.
    ~TFunctions();
    TFunctions(const TFunctions&) = delete;
    TFunctions& operator=(const TFunctions&) = delete;

    // The one call handler: the function's name (any case) and its arguments in
    // prototype order. A name that is not one of the 32 gives Empty. Errors
    // are raised as ps::FunctionError "ZAM-Funktion Fehler:<message>".
    static ps::Value DispatchCall(const QString& name, ps::Args args);
};

// Creates the one TFunctions (once; later calls do nothing).
void InitZAMFunctions();
// Frees it, removing the functions from the global list.
void DoneZAMFunctions();
