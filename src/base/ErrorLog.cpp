#include "Utils.h"

#include "Clock.h"
#include "Gbk.h"
#include "Globals.h"

#include <QFile>
#include <QLocale>

bool WriteErrorLog(int code, const QString& text)
{
    QFile file(SystemInfomation.ExeDir + "error.txt");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QLocale locale = QLocale::system();
    const QDateTime now = Clock::instance().now();
    const QString line = locale.toString(now.date(), QLocale::ShortFormat) + ' '
        + locale.toString(now.time(), QLocale::LongFormat) + '\t' + text + '\t' + QString::number(code) + "\r\n";
    const QByteArray bytes = gbk::encode(line);
    return file.write(bytes) == bytes.size();
}
