#pragma once
// Layouts name Windows fonts; this machine draws with free fonts of the same
// metrics, so text fits the boxes its author drew. The map (see README):
//
//   Arial, Helvetica, Arial Unicode MS        Liberation Sans
//   Times New Roman, Times                    Liberation Serif
//   Courier New, Courier                      Liberation Mono
//   Tahoma, MS Sans Serif, Microsoft Sans     Tahoma of Wine's fonts (same metrics as Tahoma)
//   Serif, Segoe UI
//   Verdana                                   DejaVu Sans (no free twin exists; the nearest widths)
//   any other name                            itself when this machine has it, else Liberation Sans
//
// Layout and drawing both take the family from here, so what was measured is
// what is drawn. Names compare without regard to case. The first use loads
// Wine's Tahoma into the application's font database (it lives outside the
// folders fontconfig searches). Needs a QGuiApplication. UI thread only.

#include <QString>

namespace rpt::fontmap {

// The family to draw a layout's font name with.
QString familyFor(const QString& layoutName);

}  // namespace rpt::fontmap
