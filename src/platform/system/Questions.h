#pragma once
// The one seam through which the program asks its user anything: message
// boxes, the database login, file names. Lower layers call questions() and
// never open a window themselves.
//
// Three answerers:
//  - the dialog answerer: real Qt dialogs, for programs that show windows;
//    it lives in a library of its own (platform/systemui/DialogQuestions.h),
//    so that this one needs no widgets, and such a program installs it at
//    start;
//  - UnattendedQuestions: no window; takes the default answer and writes the
//    text to standard error (FORMWERK_UNATTENDED=1, a platform without
//    windows such as offscreen, no widget application, or no dialog
//    answerer installed), its control characters escaped (printableText);
//  - ScriptedQuestions: for tests, and for batch programs that report what
//    went wrong themselves; records every question and returns answers
//    queued beforehand (the default answer when none is queued).
//
// UI thread only.

#include <QList>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace sys {

// Results of a modal dialog, with the numbers the callers test for.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
};

enum class MessageKind { Warning, Error, Information, Confirmation, Custom };

struct Message {
    MessageKind kind = MessageKind::Information;
    QString caption;
    QString text;
    QList<int> buttons;        // modal results in the order the dialog shows them
    int defaultButton = mrOk;  // modal result of the default button
};

struct LoginRequest {
    QString caption;
    QString databaseName;
    QString userName;  // in: proposed; out: entered
    QString password;  // in: proposed; out: entered (never logged)
};

struct FileRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString caption;
    QString filter;  // "Text (*.txt)|*.txt" pairs or Qt's "Text (*.txt);;All (*)"
    QString directory;
    QString fileName;  // in: proposed; out: chosen
    QString defaultExtension;
};

class Questions {
public:
    virtual ~Questions() = default;
    virtual int message(const Message& message) = 0;
    // Returns false when the user cancels.
    virtual bool login(LoginRequest& request) = 0;
    virtual bool fileName(FileRequest& request) = 0;
};

// The answerer in use. Without one set explicitly: UnattendedQuestions when
// unattended(), when no dialog answerer is installed or when no widget
// application (QApplication) exists; else the dialog answerer.
Questions& questions();
void setQuestions(Questions* answerer);  // not owned; nullptr restores the automatic choice
// Installs the answerer that shows dialogs (not owned; nullptr removes it).
void setDialogQuestions(Questions* answerer);
// True with FORMWERK_UNATTENDED=1, and on a Qt platform that shows no window
// (offscreen, minimal).
bool unattended();

// Text as it may go to a terminal or a log: every control character that a
// terminal would act on (ESC, BEL, backspace, a carriage return of its own,
// DEL, the C1 controls U+0080 to U+009F) is written as an escape, "\x1b" or
// "\u009b", so that no message can move the cursor, recolour, retitle or
// clear the terminal. Tabs stay; line ends stay as line breaks (CR LF
// becomes LF) or, with Lines::Join, become "\n" too, for a message that
// must be one line. Backslashes stay as they are (paths of Windows shares
// stay readable), so an escape cannot be told from the same text typed.
enum class Lines { Keep, Join };
QString printableText(const QString& text, Lines lines = Lines::Keep);

class UnattendedQuestions : public Questions {
public:
    int message(const Message& message) override;
    bool login(LoginRequest& request) override;    // counts as cancelled
    bool fileName(FileRequest& request) override;  // counts as cancelled
};

class ScriptedQuestions : public Questions {
public:
    ScriptedQuestions();            // installs itself
    ~ScriptedQuestions() override;  // restores the previous answerer

    struct LoginAnswer {
        bool accepted = true;
        QString userName;
        QString password;
    };

    void answerMessage(int modalResult) { m_messageAnswers.push_back(modalResult); }
    void answerLogin(const LoginAnswer& answer) { m_loginAnswers.push_back(answer); }
    void answerFileName(std::optional<QString> fileName) { m_fileAnswers.push_back(std::move(fileName)); }

    const std::vector<Message>& messages() const { return m_messages; }
    const std::vector<LoginRequest>& logins() const { return m_logins; }
    const std::vector<FileRequest>& fileRequests() const { return m_files; }
    void clear();

    int message(const Message& message) override;
    bool login(LoginRequest& request) override;
    bool fileName(FileRequest& request) override;

private:
    Questions* m_previous;
    std::deque<int> m_messageAnswers;
    std::deque<LoginAnswer> m_loginAnswers;
    std::deque<std::optional<QString>> m_fileAnswers;
    std::vector<Message> m_messages;
    std::vector<LoginRequest> m_logins;
    std::vector<FileRequest> m_files;
};

QString modalResultName(int modalResult);

}  // namespace sys
