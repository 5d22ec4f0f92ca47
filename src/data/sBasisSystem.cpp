// Helpers that touch the running system: classes, keys, paths, the event queue.
#include "data/sBasis.h"

#include "platform/system/KeyState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <memory>
#include <vector>

bool IsClassNamed(const QObject* control, const QString& className)
{
    if (!control)
        return false;
    // The walk stops before QObject, so asking for "QObject" itself gives false for every object.
    for (const QMetaObject* m = control->metaObject(); m && m != &QObject::staticMetaObject; m = m->superClass()) {
        const QString name = QString::fromLatin1(m->className());
        // The last colon is the second one of "::", so "fb::Connection" gives "Connection".
        // Without a colon the index is -1, and mid(0) keeps the whole name.
        const QString bare = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
        if (name.compare(className, Qt::CaseInsensitive) == 0 || bare.compare(className, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool KeyIsDown(int virtualKey)
{
    return sys::virtualKeyDown(virtualKey);
}

namespace {

bool isFolderEnd(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

}  // namespace

QString MakePath(const QString& path, const QString& fileName)
{
    if (path.isEmpty())
        return fileName;
    QString folder = path;
    qsizetype cut = std::max(folder.lastIndexOf(QLatin1Char('/')), folder.lastIndexOf(QLatin1Char('\\')));
    // The file system is asked only when the last part has a dot. A folder with a dot in its name
    // is no file and stays whole.
    if (folder.mid(cut + 1).contains(QLatin1Char('.')) && QFileInfo(folder).isFile())
        folder.truncate(cut + 1);
    // The cut leaves nothing when the path was a bare file name. No separator is added then, as it
    // would turn the result into a path from the root.
    if (!folder.isEmpty() && !isFolderEnd(folder.back()))
        folder += QLatin1Char('/');
    return folder + fileName;
}

namespace {

// Delivers the receiver's waiting events of one type now and keeps them from
// their handlers: the first is dropped, copies of the others are posted again
// in their order.
class PendingCatcher : public QObject {
public:
    PendingCatcher(QObject* receiver, int type) : m_receiver(receiver), m_type(type) {}

    bool removedFirst = false;
    std::vector<std::unique_ptr<QEvent>> kept;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_receiver || event->type() != m_type)
            return false;
        // Qt deletes a posted event once it is delivered, so those to be kept have to be cloned
        // here.
        if (!removedFirst)
            removedFirst = true;
        else
            kept.emplace_back(event->clone());
        return true;
    }

private:
    QObject* m_receiver;
    int m_type;
};

}  // namespace

void QuitPending(QObject* receiver, int eventType)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !receiver || eventType == QEvent::DeferredDelete)
        return;
    PendingCatcher catcher(receiver, eventType);
    // The filter has to be in place before sendPostedEvents, which delivers at once; without it
    // the events would reach the receiver's handlers.
    receiver->installEventFilter(&catcher);
    QCoreApplication::sendPostedEvents(receiver, eventType);
    receiver->removeEventFilter(&catcher);
    // Posting waits until the delivery is over, because events posted from inside the filter could
    // be delivered in the same run and caught again. postEvent takes ownership, hence release().
    for (auto& event : catcher.kept)
        QCoreApplication::postEvent(receiver, event.release());
    // A quit event carries no data, so a new one can replace the one removed. It goes in behind
    // the kept copies.
    if (catcher.removedFirst && eventType == QEvent::Quit)
        QCoreApplication::postEvent(receiver, new QEvent(QEvent::Quit));
}
