/*
 * Checks who answers the program's questions and what reaches the terminal. Code asks through
 * questions(), which returns the current answerer; a ScriptedQuestions object takes that place for
 * its lifetime and plays back queued answers. In unattended mode messages get their default
 * button, logins are cancelled, and the text goes to standard error with control characters
 * escaped.
 */
#include "platform/system/Questions.h"

#include <gtest/gtest.h>

using namespace sys;

TEST(Questions, ScriptedAnswererRecordsAndAnswersInOrderThenDefaults)
{
    ScriptedQuestions scripted;
    // Queued answers are used up: the first question takes this No, and the second finds the queue
    // empty and gets the default Yes. Both are recorded.
    scripted.answerMessage(mrNo);
    Message m{MessageKind::Confirmation, "Titel", "Frage?", {mrYes, mrNo}, mrYes};
    EXPECT_EQ(questions().message(m), mrNo);
    EXPECT_EQ(questions().message(m), mrYes);  // nothing queued: the default button
    ASSERT_EQ(scripted.messages().size(), 2u);
    EXPECT_EQ(scripted.messages()[0].text, "Frage?");

    LoginRequest login{"Anmeldung", "db.fdb", "SYSDBA", ""};
    EXPECT_FALSE(questions().login(login));  // nothing queued: cancelled
    scripted.answerLogin({true, "SYSDBA", "geheim"});
    EXPECT_TRUE(questions().login(login));
    // The answer is written back into the request that the caller passed in.
    EXPECT_EQ(login.password, "geheim");
}

// Scripted answerers nest like a stack, so each must be destroyed in the reverse order of its
// creation, as the scopes do here. Comparing addresses shows that the very same object is back.
TEST(Questions, ScriptedAnswererRestoresThePreviousOne)
{
    Questions* before = &questions();
    {
        ScriptedQuestions outer;
        {
            ScriptedQuestions inner;
            EXPECT_EQ(&questions(), &inner);
        }
        EXPECT_EQ(&questions(), &outer);
    }
    EXPECT_EQ(&questions(), before);
}

TEST(Questions, UnattendedTakesTheDefaultAndCancelsLogins)
{
    // The rest depends on this mode, so the test ends here if it is off.
    ASSERT_TRUE(unattended());  // the test runner sets FORMWERK_UNATTENDED=1
    Message m{MessageKind::Warning, "Titel", "Achtung", {mrYes, mrNo}, mrNo};
    testing::internal::CaptureStderr();
    EXPECT_EQ(questions().message(m), mrNo);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Achtung"), std::string::npos);
    LoginRequest login;
    EXPECT_FALSE(questions().login(login));
}

// Reads up to the first zero unit, so a NUL inside a text has to be appended separately as
// QChar(0).
QString utf16(const char16_t* units)
{
    return QString::fromUtf16(units);
}

// What a message holds must not act on the terminal it is written to.
TEST(Questions, PrintableTextEscapesWhatATerminalWouldActOn)
{
    const struct {
        const char* name;
        QString text;
        QString keep;  // Lines::Keep
        QString join;  // Lines::Join
    } cases[] = {
        {"plain text and umlauts stay", utf16(u"Größe № 7\tfertig"), utf16(u"Größe № 7\tfertig"),
         utf16(u"Größe № 7\tfertig")},
        {"colour and clearing", utf16(u"\x1b[31mrot\x1b[2J"), utf16(u"\\x1b[31mrot\\x1b[2J"),
         utf16(u"\\x1b[31mrot\\x1b[2J")},
        {"bell, backspace, DEL, NUL", utf16(u"a\ab\bc\x7f") + QChar(0) + utf16(u"d"),
         utf16(u"a\\x07b\\x08c\\x7f\\x00d"), utf16(u"a\\x07b\\x08c\\x7f\\x00d")},
        {"C1 control sequence introducer", utf16(u"x\u009b2Jy\u0085"), utf16(u"x\\u009b2Jy\\u0085"),
         utf16(u"x\\u009b2Jy\\u0085")},
        {"line ends", utf16(u"eins\r\nzwei\ndrei"), utf16(u"eins\nzwei\ndrei"), utf16(u"eins\\nzwei\\ndrei")},
        {"a carriage return that would overwrite the line", utf16(u"gut\rböse"), utf16(u"gut\\rböse"),
         utf16(u"gut\\rböse")},
        {"backslashes of a share stay", utf16(u"\\\\server\\freigabe"), utf16(u"\\\\server\\freigabe"),
         utf16(u"\\\\server\\freigabe")},
    };
    for (const auto& c : cases) {
        // Without a second argument line ends are kept; Join writes them as a visible \n, so the
        // text stays on one line.
        EXPECT_EQ(printableText(c.text), c.keep) << c.name;
        EXPECT_EQ(printableText(c.text, Lines::Join), c.join) << c.name;
    }
}

TEST(Questions, UnattendedMessagesReachStandardErrorEscaped)
{
    // Used directly rather than through questions(), so the result does not depend on the
    // environment.
    UnattendedQuestions unattendedAnswerer;
    testing::internal::CaptureStderr();
    unattendedAnswerer.message({MessageKind::Information, "Ti\atel", "\x1b]0;neu\a\r\nzweite Zeile", {mrOk}, mrOk});
    FileRequest file;
    file.caption = "Datei\x1b[2J";
    unattendedAnswerer.fileName(file);
    // Title, text and file caption are each escaped, while the line end within the message stays a
    // real one. The answer given follows the arrow.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Information] Ti\\x07tel: \\x1b]0;neu\\x07\nzweite Zeile -> OK\n[Datei] Datei\\x1b[2J -> cancelled\n");
}
