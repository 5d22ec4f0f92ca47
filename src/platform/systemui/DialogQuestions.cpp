/*
 * Puts each question to the user in a modal Qt dialog and returns once it is answered. message()
 * maps result codes to Qt's standard buttons and maps the click back through the same function.
 * login() and fileName() write to the request after acceptance, so a cancelled request keeps its
 * values. installDialogQuestions hands one static object to the questions seam.
 */
#include "platform/systemui/DialogQuestions.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace sys {

namespace {

// message() uses this in both directions, so two codes must not share a button, or the first one
// listed would be returned for both.
QMessageBox::StandardButton standardButton(int modalResult)
{
    switch (modalResult) {
    case mrOk:
        return QMessageBox::Ok;
    case mrCancel:
        return QMessageBox::Cancel;
    case mrAbort:
        return QMessageBox::Abort;
    case mrRetry:
        return QMessageBox::Retry;
    case mrIgnore:
        return QMessageBox::Ignore;
    case mrYes:
        return QMessageBox::Yes;
    case mrNo:
        return QMessageBox::No;
    case mrAll:
        return QMessageBox::YesToAll;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon icon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}

// "Text (*.txt)|*.txt|All|*.*" (the classic pair form) becomes Qt's filter list.
QString qtFilter(const QString& filter)
{
    // A filter without a bar is taken to be in Qt's form already.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Labels and patterns alternate; a last label without a pattern is dropped. "Logs|*.log;*.txt"
    // becomes "Logs (*.log *.txt)", as Qt separates patterns by blanks.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return result.join(QStringLiteral(";;"));
}

}  // namespace

int DialogQuestions::message(const Message& message)
{
    QMessageBox box(icon(message.kind), message.caption, message.text);
    QPushButton* defaultButton = nullptr;
    for (int result : message.buttons) {
        QPushButton* button = box.addButton(standardButton(result));
        if (result == message.defaultButton)
            defaultButton = button;
    }
    // Stays null when the wanted default is not among the buttons; QMessageBox then chooses its
    // own.
    if (defaultButton) {
        box.setDefaultButton(defaultButton);
        defaultButton->setFocus();
    }
    // exec() returns Qt's button value, not the caller's code, so the list is searched again for
    // the code behind it. Without a match the answer is mrCancel, even if Cancel was not offered.
    int clicked = box.exec();
    for (int result : message.buttons)
        if (standardButton(result) == clicked)
            return result;
    return mrCancel;
}

bool DialogQuestions::login(LoginRequest& request)
{
    QDialog dialog;
    dialog.setWindowTitle(request.caption.isEmpty() ? QStringLiteral("Datenbank-Anmeldung") : request.caption);
    // The form belongs to the dialog, and addRow hands the widgets over to it too, so everything
    // created with new here goes when the dialog leaves scope.
    auto* form = new QFormLayout(&dialog);
    form->addRow(new QLabel(request.databaseName));
    auto* user = new QLineEdit(request.userName);
    auto* password = new QLineEdit(request.password);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Benutzername:"), user);
    form->addRow(QStringLiteral("Passwort:"), password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.userName = user->text();
    request.password = password->text();
    return true;
}

bool DialogQuestions::fileName(FileRequest& request)
{
    QString start = request.fileName.isEmpty() ? request.directory : request.fileName;
    QString chosen = request.mode == FileRequest::Mode::Open
                         ? QFileDialog::getOpenFileName(nullptr, request.caption, start, qtFilter(request.filter))
                         : QFileDialog::getSaveFileName(nullptr, request.caption, start, qtFilter(request.filter));
    // The static file dialogs report a cancel as an empty name.
    if (chosen.isEmpty())
        return false;
    if (!request.defaultExtension.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + request.defaultExtension;
    request.fileName = chosen;
    return true;
}

void installDialogQuestions()
{
    // Static, because the seam keeps using the pointer after this function returns; a later call
    // passes the same address.
    static DialogQuestions answerer;
    setDialogQuestions(&answerer);
}

}  // namespace sys
