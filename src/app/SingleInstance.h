#pragma once

#include <QLockFile>
#include <QString>

// The per-user lock that keeps a second copy of the console from starting, held for the life of the
// object; a lock left by a crashed process is recognised as stale from its process id and taken over.
class InstanceLock
{
public:
    enum class State { Held, HeldByAnother, Failed };

    // Only a lock that another running copy holds counts as HeldByAnother. Any other failure (an
    // unwritable or missing folder) is Failed and written to error.txt, so the program paths must be
    // set: a console that cannot take the lock still starts.
    InstanceLock(const QString& folder, const QString& title);
    State state() const { return m_state; }

private:
    QLockFile m_lock;
    State m_state;
};

// True when another instance runs already; the message has then been shown.
// The guard is named after the default title (the executable's name up to its first '.', lower
// case after the first character), so a copy under another name is another instance.
bool SingleInstanceCheck();

// The title derived from the executable's file name.
QString defaultApplicationTitle();
