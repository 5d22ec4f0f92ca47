#pragma once
// Date arithmetic of the standard functions, for libraries that offer
// variants of them.

namespace ps {

// The date moved by months; the day kept or lowered to the last day of the
// target month, the time of day kept. Throws std::invalid_argument when the
// year leaves 1..9999.
double incMonth(double dateTime, long long months);

}  // namespace ps
