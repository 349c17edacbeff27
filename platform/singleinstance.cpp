#include "platform/singleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace platform {

namespace {
std::unique_ptr<QLockFile> g_lock;
QString g_lockName;
} // namespace

QString singleInstanceLockPath(const QString& name)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/tavrin/") + name + QStringLiteral(".lock");
}

bool acquireSingleInstance(const QString& name)
{
    if (g_lock && g_lockName == name)
        return true;
    const QString path = singleInstanceLockPath(name);
    QDir().mkpath(QFileInfo(path).path());
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    if (!lock->tryLock(0)) {
        // tryLock removes a stale lock by itself; what is left belongs to a live copy.
        if (lock->error() != QLockFile::LockFailedError)
            return true;       // the folder is not writable: do not refuse to run
        return false;
    }
    g_lock = std::move(lock);
    g_lockName = name;
    return true;
}

void releaseSingleInstance()
{
    g_lock.reset();
    g_lockName.clear();
}

} // namespace platform
