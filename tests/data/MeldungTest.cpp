/*
 * Tests how Meldung turns a short marker text into the kind, buttons and default button of a
 * message box. ScriptedQuestions takes the place of the user: it records each message and answers
 * with a queued answer, or with the default button when none is queued. A parameterised test runs
 * a table of markers through it, and a second test checks captions, text formatting and format
 * errors.
 */
#include "data/sBasis.h"

#include "platform/system/Questions.h"
#include "platform/system/TextFormat.h"

#include <gtest/gtest.h>

using namespace sys;

namespace {

struct MarkerCase {
    const char* marker;
    MessageKind kind;
    QList<int> buttons;
    int defaultButton;
};

// googletest finds this function by its name and argument type and uses it to show a failed case
// by its marker.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << '"' << c.marker << '"'; }

class MeldungMarker : public testing::TestWithParam<MarkerCase> {};

TEST_P(MeldungMarker, ChoosesKindButtonsAndDefault)
{
    const MarkerCase& c = GetParam();
    ScriptedQuestions scripted;
    int result = Meldung(c.marker, QStringLiteral("Titel"), QStringLiteral("Frage"));
    // This must stop the test on failure, since the next line takes the first message and would
    // read past the end of an empty list.
    ASSERT_EQ(scripted.messages().size(), 1u);
    const Message& m = scripted.messages()[0];
    EXPECT_EQ(int(m.kind), int(c.kind));
    EXPECT_EQ(m.buttons, c.buttons);
    EXPECT_EQ(m.defaultButton, c.defaultButton);
    EXPECT_EQ(result, c.defaultButton);  // nothing queued: the default answer
}

// A leading "?", "!", "*" or "X" sets the kind, and each known letter adds its button. Buttons
// keep a fixed order whatever the marker's order, so "IW" still shows Retry before Ignore. An
// underscore makes the following letter the default: "?J_N" gives No. Without one, or with one at
// the end as in "?JN_", the first button shown is the default. In "_JN?" the question mark is not
// in front, so the kind stays Custom.
INSTANTIATE_TEST_SUITE_P(
    Meldung, MeldungMarker,
    testing::Values(MarkerCase{"?J_N", MessageKind::Confirmation, {mrYes, mrNo}, mrNo},
                    MarkerCase{"?_JN", MessageKind::Confirmation, {mrYes, mrNo}, mrYes},
                    MarkerCase{"?JN", MessageKind::Confirmation, {mrYes, mrNo}, mrYes},
                    MarkerCase{"_JN?", MessageKind::Custom, {mrYes, mrNo}, mrYes},
                    MarkerCase{"JN", MessageKind::Custom, {mrYes, mrNo}, mrYes},
                    MarkerCase{"N_J", MessageKind::Custom, {mrYes, mrNo}, mrNo},  // fixed order: No is second
                    MarkerCase{"?j_n", MessageKind::Confirmation, {mrYes, mrNo}, mrNo},
                    MarkerCase{"!", MessageKind::Warning, {mrOk}, mrOk},
                    MarkerCase{"!O", MessageKind::Warning, {mrOk}, mrOk},
                    MarkerCase{"*O", MessageKind::Information, {mrOk}, mrOk},
                    MarkerCase{"", MessageKind::Information, {mrOk}, mrOk},
                    MarkerCase{"XOA", MessageKind::Error, {mrOk, mrCancel}, mrOk},
                    MarkerCase{"?ANJ", MessageKind::Confirmation, {mrYes, mrNo, mrCancel}, mrYes},
                    MarkerCase{"?J_NA", MessageKind::Confirmation, {mrYes, mrNo, mrCancel}, mrNo},
                    MarkerCase{"W_I", MessageKind::Custom, {mrRetry, mrIgnore}, mrIgnore},
                    MarkerCase{"IW", MessageKind::Custom, {mrRetry, mrIgnore}, mrRetry},
                    MarkerCase{"?LJ", MessageKind::Confirmation, {mrYes, mrAll}, mrYes},
                    MarkerCase{"AI", MessageKind::Custom, {mrCancel, mrIgnore}, mrCancel},
                    MarkerCase{"?JN_", MessageKind::Confirmation, {mrYes, mrNo}, mrYes}),
    [](const auto& info) {
        // Test names must be unique and may hold only letters, digits and underscores. "_JN?" and
        // "?JN_" both turn into "_JN_", so the index in front keeps them apart.
        std::string name = std::to_string(info.index);
        for (char c : std::string(info.param.marker))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(Meldung, ReturnsTheAnswerAndFormatsCaptionAndText)
{
    ScriptedQuestions scripted;
    scripted.answerMessage(mrNo);
    EXPECT_EQ(Meldung("?J_N", 0, QStringLiteral("Datei %s fehlt"), {QStringLiteral("a.fr3")}), mrNo);
    EXPECT_EQ(Meldung("!", QStringLiteral("Achtung"), QStringLiteral("100% fertig")), mrOk);
    EXPECT_EQ(Meldung("!", qint64(7), QString()), mrOk);
    ASSERT_EQ(scripted.messages().size(), 3u);
    EXPECT_EQ(scripted.messages()[0].caption, "???");
    EXPECT_EQ(scripted.messages()[0].text, "Datei a.fr3 fehlt");
    EXPECT_EQ(scripted.messages()[1].caption, "Achtung");
    EXPECT_EQ(scripted.messages()[1].text, "100% fertig");  // no arguments: the text as it is
    EXPECT_EQ(scripted.messages()[2].caption, "???");
    // With arguments the text is treated as a format, and a string does not fit "%d", so an
    // exception is thrown.
    EXPECT_THROW(Meldung("!", 0, QStringLiteral("%d"), {QStringLiteral("x")}), FormatError);
}

}  // namespace
