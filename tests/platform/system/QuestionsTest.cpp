#include "platform/system/Questions.h"

#include <gtest/gtest.h>

using namespace sys;

TEST(Questions, ScriptedAnswererRecordsAndAnswersInOrderThenDefaults)
{
    ScriptedQuestions scripted;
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
    EXPECT_EQ(login.password, "geheim");
}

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
    ASSERT_TRUE(unattended());  // the test runner sets FORMWERK_UNATTENDED=1
    Message m{MessageKind::Warning, "Titel", "Achtung", {mrYes, mrNo}, mrNo};
    testing::internal::CaptureStderr();
    EXPECT_EQ(questions().message(m), mrNo);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Achtung"), std::string::npos);
    LoginRequest login;
    EXPECT_FALSE(questions().login(login));
}
