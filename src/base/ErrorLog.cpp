#include "Utils.h"

#include "Clock.h"
#include "Gbk.h"
#include "Globals.h"

#include <QFile>
#include <QLocale>

namespace {
// error.txt stays below this; the lines before it go to error.1.txt, which replaces the one before.
constexpr qint64 kErrorLogLimit = 1024 * 1024;
} // namespace

bool WriteErrorLog(int code, const QString& text)
{
    const QLocale locale = QLocale::system();
    const QDateTime now = Clock::instance().now();
    const QString line = locale.toString(now.date(), QLocale::ShortFormat) + ' '
        + locale.toString(now.time(), QLocale::LongFormat) + '\t' + text + '\t' + QString::number(code) + "\r\n";
    const QByteArray bytes = gbk::encode(line);
    const QString path = SystemInfomation.ExeDir + "error.txt";
    // A file an editor holds open may not be renamed (Windows): it then grows on rather than lose lines.
    if (QFile(path).size() + bytes.size() >= kErrorLogLimit) {
        const QString older = SystemInfomation.ExeDir + "error.1.txt";
        QFile::remove(older);
        QFile::rename(path, older);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(bytes) == bytes.size();
}
