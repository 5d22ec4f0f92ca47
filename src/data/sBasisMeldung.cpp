// Meldung: the message and question dialog chosen by a marker text.
#include "data/sBasis.h"

#include "platform/system/Questions.h"
#include "platform/system/TextFormat.h"
#include "platform/system/VariantTypes.h"

namespace {

// Fixed dialog order of the buttons, with the marker letter of each (Abort
// has no letter).
const struct {
    char letter;
    int result;
} kButtons[] = {
    {'J', sys::mrYes},    {'N', sys::mrNo},    {'O', sys::mrOk},     {'A', sys::mrCancel},
    {'\0', sys::mrAbort}, {'W', sys::mrRetry}, {'I', sys::mrIgnore}, {'L', sys::mrAll},
};

// taken tells the caller whether c was a kind character and has to be cut from the marker. Any
// other character stays, since it may already be a button letter, like the J in "JN".
sys::MessageKind kindOf(QChar c, bool& taken)
{
    taken = true;
    switch (c.unicode()) {
    case '!':
        return sys::MessageKind::Warning;
    case 'X':
        return sys::MessageKind::Error;
    case '*':
        return sys::MessageKind::Information;
    case '?':
        return sys::MessageKind::Confirmation;
    default:
        taken = false;
        return sys::MessageKind::Custom;
    }
}

}  // namespace

int Meldung(const QString& marker, const QVariant& caption, const QVariant& text, const QVariantList& args)
{
    QString m = (marker.isEmpty() ? QStringLiteral("*O") : marker).toUpper();
    sys::Message message;
    bool kindTaken = false;
    message.kind = kindOf(m[0], kindTaken);
    if (kindTaken)
        m.remove(0, 1);

    const qsizetype underscore = m.indexOf(QLatin1Char('_'));
    // Counted after the kind is cut off and before "_" itself goes: "?J_N" has become "J_N", the
    // "_" is at index 1, and position 2 is No.
    const int defaultPosition = underscore < 0 ? 0 : int(underscore) + 1;  // counted from 1
    if (underscore >= 0)
        m.remove(underscore, 1);

    // The loop follows the table, not the marker, so order and repeats in the marker have no
    // effect: "NJ" and "JN" both give Yes, No.
    for (const auto& b : kButtons)
        if (b.letter != '\0' && m.contains(QLatin1Char(b.letter)))
            message.buttons.append(b.result);
    // A marker such as "!" names no button. OK then stands in, which also keeps the list filled
    // for first() below.
    if (message.buttons.isEmpty())
        message.buttons.append(sys::mrOk);

    // The position counts dialog buttons, not marker letters: "_NJ" makes Yes the default. "JN_"
    // gives position 3 with two buttons and so falls through to Yes.
    if (defaultPosition >= 1 && defaultPosition <= message.buttons.size()) {
        message.defaultButton = message.buttons[defaultPosition - 1];
    } else if (message.buttons.contains(sys::mrOk)) {
        message.defaultButton = sys::mrOk;
    } else if (message.buttons.contains(sys::mrYes)) {
        message.defaultButton = sys::mrYes;
    } else if (message.buttons.contains(sys::mrRetry)) {
        message.defaultButton = sys::mrRetry;
    } else {
        message.defaultButton = message.buttons.first();
    }

    message.caption = sys::isIntegerVariant(caption) ? QStringLiteral("???") : caption.toString();
    // Without arguments the text is not read as a pattern, so pattern characters in it need no
    // escaping.
    message.text = args.isEmpty() ? text.toString() : sys::formatText(text.toString(), args);
    return sys::questions().message(message);
}
