#pragma once

#include <QString>

// True when another instance runs already; the message has then been shown.
// The guard is named after the default title (the executable's name up to its first '.', lower
// case after the first character), so a copy under another name is another instance.
bool SingleInstanceCheck();

// The title derived from the executable's file name.
QString defaultApplicationTitle();
