#pragma once
// The classic "Format" of message texts: %s %d %u %x %e %f %g %n %m %p with
// optional index ("%1:s"), "-" left alignment, width and precision ("*" takes
// them from the arguments), "%%" for a percent sign. Numbers use the settings'
// separators (%n and %m group thousands). A missing or mismatched argument
// throws FormatError with the text "Format '<pattern>' invalid or incompatible
// with argument".

#include "platform/system/FormatSettings.h"

#include <QString>
#include <QVariantList>
#include <stdexcept>

namespace sys {

class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

QString formatText(const QString& pattern, const QVariantList& args, const FormatSettings& settings = formatSettings());

}  // namespace sys
