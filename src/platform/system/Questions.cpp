/*
 * Chooses who answers the program's questions and implements the two answerers that need no
 * window. questions() decides anew on each call: an explicitly set answerer first, then the dialog
 * answerer if it can be used, else the unattended one. The choice rests on two unowned global
 * pointers, so an installed answerer must outlive its use or be removed first. ScriptedQuestions
 * sets the explicit pointer for its own lifetime, which puts it ahead of the dialogs and of
 * unattended mode. Unattended texts pass through printableText before they reach standard error.
 */
#include "platform/system/Questions.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

namespace sys {

namespace {
// Overrides everything, even unattended(); null means the automatic choice.
Questions* g_explicit = nullptr;
Questions* g_dialogs = nullptr;

// Dialogs need a QApplication; asked by class name, so that this library
// links no widgets.
bool widgetApplication()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->inherits("QApplication");
}

QString kindName(MessageKind kind)
{
    // Custom, like a value outside the enumeration, ends at the neutral word after the switch.
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("Warnung");
    case MessageKind::Error:
        return QStringLiteral("Fehler");
    case MessageKind::Information:
        return QStringLiteral("Information");
    case MessageKind::Confirmation:
        return QStringLiteral("Bestätigung");
    case MessageKind::Custom:
        break;
    }
    return QStringLiteral("Meldung");
}

// The texts come from anywhere (a report script's ShowMessage, a server's
// message): they are made harmless for the terminal first.
void writeStdErr(const QString& text)
{
    // Line breaks are kept here, so a text of several lines takes several lines of output.
    QByteArray bytes = printableText(text).toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}
}  // namespace

// Works on UTF-16 units. Surrogates lie above U+009F and are copied unchanged, so characters
// outside the basic plane survive.
QString printableText(const QString& text, Lines lines)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Must come before the test for a lone CR: in CR CR LF the first CR is written as an
        // escape, the second is dropped and the LF is handled in the next round.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;  // the LF that follows ends the line
        if (c == u'\n' && lines == Lines::Join)
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\n' || c == u'\t' || (c >= 0x20 && c < 0x7f) || c > 0x9f)
            out += QChar(c);
        else if (c < 0x80)
            out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
    }
    return out;
}

// mrNone and unknown numbers give "-".
QString modalResultName(int modalResult)
{
    switch (modalResult) {
    case mrOk:
        return QStringLiteral("OK");
    case mrCancel:
        return QStringLiteral("Abbrechen");
    case mrAbort:
        return QStringLiteral("Abbruch");
    case mrRetry:
        return QStringLiteral("Wiederholen");
    case mrIgnore:
        return QStringLiteral("Ignorieren");
    case mrYes:
        return QStringLiteral("Ja");
    case mrNo:
        return QStringLiteral("Nein");
    case mrAll:
        return QStringLiteral("Alle");
    default:
        return QStringLiteral("-");
    }
}

bool unattended()
{
    // The value must be exactly "1"; other values leave the decision to the platform.
    if (qEnvironmentVariable("FORMWERK_UNATTENDED") == QLatin1String("1"))
        return true;
    // A platform that shows no window cannot ask anybody: a box there would
    // wait for ever.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QString platform = QGuiApplication::platformName();
        return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    }
    // Also the result without a GUI application; questions() still avoids dialogs there, because
    // widgetApplication() is false.
    return false;
}

Questions& questions()
{
    if (g_explicit)
        return *g_explicit;
    // Has no state, so one shared instance serves every call.
    static UnattendedQuestions unattendedAnswerer;
    if (!g_dialogs || unattended() || !widgetApplication())
        return unattendedAnswerer;
    return *g_dialogs;
}

void setQuestions(Questions* answerer)
{
    g_explicit = answerer;
}

void setDialogQuestions(Questions* answerer)
{
    g_dialogs = answerer;
}

// --- unattended -------------------------------------------------------------

int UnattendedQuestions::message(const Message& message)
{
    // The four texts go into a single arg call, which replaces all places in one pass; a "%1"
    // inside a caption or message is therefore not taken for a placeholder.
    writeStdErr(
        QStringLiteral("[%1] %2: %3 -> %4")
            .arg(kindName(message.kind), message.caption, message.text, modalResultName(message.defaultButton)));
    return message.defaultButton;
}

bool UnattendedQuestions::login(LoginRequest& request)
{
    // Names the database only; the proposed user name and password are not written, and the
    // request stays unchanged.
    writeStdErr(
        QStringLiteral("[Anmeldung] %1: no login possible without a user -> cancelled").arg(request.databaseName));
    return false;
}

bool UnattendedQuestions::fileName(FileRequest& request)
{
    writeStdErr(QStringLiteral("[Datei] %1 -> cancelled").arg(request.caption));
    return false;
}

// --- scripted ---------------------------------------------------------------

ScriptedQuestions::ScriptedQuestions() : m_previous(g_explicit)
{
    // The constructor has saved the pointer found here before, so instances can be nested.
    g_explicit = this;
}

ScriptedQuestions::~ScriptedQuestions()
{
    // Nested instances must go in reverse order of creation, otherwise this puts back a pointer to
    // one already destroyed. A setQuestions call made in between is undone as well.
    g_explicit = m_previous;
}

void ScriptedQuestions::clear()
{
    // Drops unused answers along with the records; the object stays installed.
    m_messageAnswers.clear();
    m_loginAnswers.clear();
    m_fileAnswers.clear();
    m_messages.clear();
    m_logins.clear();
    m_files.clear();
}

int ScriptedQuestions::message(const Message& message)
{
    // Recorded before the answer is looked up, so questions without a queued answer show up too.
    m_messages.push_back(message);
    if (m_messageAnswers.empty())
        return message.defaultButton;
    int answer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return answer;
}

bool ScriptedQuestions::login(LoginRequest& request)
{
    // The copy is taken before the answer is filled in and holds the proposed values, not the
    // entered ones.
    m_logins.push_back(request);
    if (m_loginAnswers.empty())
        return false;
    LoginAnswer answer = m_loginAnswers.front();
    m_loginAnswers.pop_front();
    // A refusal uses up its queue entry and leaves the request as it was.
    if (!answer.accepted)
        return false;
    request.userName = answer.userName;
    request.password = answer.password;
    return true;
}

bool ScriptedQuestions::fileName(FileRequest& request)
{
    m_files.push_back(request);
    if (m_fileAnswers.empty())
        return false;
    std::optional<QString> answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    // An empty optional means cancelled; an optional holding an empty string counts as a chosen
    // name.
    if (!answer)
        return false;
    request.fileName = *answer;
    return true;
}

}  // namespace sys
