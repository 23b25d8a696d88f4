#include "Gbk.h"
#include "Globals.h"
#include "LangText.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Text ids are whole numbers from 10001 to 10999; every one the program asks for is written out as a
// literal somewhere in the sources, so a search of the sources finds them all.
struct SourceTexts
{
    QSet<int> ids;
    QMap<int, QString> builtIn; // where a call passes its Chinese text as a plain literal
};

SourceTexts scanSources()
{
    static const QRegularExpression comment(
        QStringLiteral(R"(//[^\n]*|/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression literal(QStringLiteral(R"((?<![\w.])(10\d{3})(?![\w.]))"));
    static const QRegularExpression call(
        QStringLiteral(R"re(GetLangText\((10\d{3}),\s*QStringLiteral\("((?:[^"\\]|\\.)*)"\)\))re"));
    SourceTexts result;
    QDirIterator it(
        QStringLiteral(RFPA_SOURCE_DIR "/src"), { "*.cpp", "*.h" }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString code = QString::fromUtf8(file.readAll());
        for (const auto& m : call.globalMatch(code))
            result.builtIn.insert(m.captured(1).toInt(), m.captured(2).replace(QStringLiteral("\\\""), "\""));
        code.remove(comment);
        for (const auto& m : literal.globalMatch(code)) {
            const int id = m.captured(1).toInt();
            if (id >= 10001 && id <= 10999)
                result.ids.insert(id);
        }
    }
    return result;
}

// The [English] entries as written in the file: the text after '=', with its quotes taken off when
// the whole text is quoted.
QMap<int, QString> englishEntriesAsWritten(const QByteArray& content)
{
    QMap<int, QString> entries;
    bool inEnglish = false;
    for (const QByteArray& line : content.split('\n')) {
        const QString text = gbk::decode(line.endsWith('\r') ? line.chopped(1) : line);
        if (text.trimmed().startsWith('[')) {
            inEnglish = text.trimmed().compare(QStringLiteral("[English]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = text.indexOf('=');
        if (!inEnglish || eq < 0 || text.startsWith(';'))
            continue;
        QString value = text.mid(eq + 1);
        const QString trimmed = value.trimmed();
        if (trimmed.size() >= 2 && trimmed.startsWith('"') && trimmed.endsWith('"'))
            value = trimmed.mid(1, trimmed.size() - 2);
        entries.insert(text.left(eq).trimmed().toInt(), value);
    }
    return entries;
}
} // namespace

class TestShippedTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile shipped(QStringLiteral(RFPA_SOURCE_DIR "/share/Setting.ini"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        m_content = shipped.readAll();
        QVERIFY(QFile::copy(shipped.fileName(), m_dir.filePath("Setting.ini")));
        setExeDir(m_dir.path());
        setLanguageFlag(0);
        m_sources = scanSources();
        QVERIFY2(m_sources.ids.size() > 100, "the search of the sources found no text ids");
    }

    void fileHasWindowsLineEndsAndIsGbk()
    {
        QCOMPARE(m_content.count("\r\n"), m_content.count('\n'));
        QCOMPARE(gbk::encode(gbk::decode(m_content)), m_content);
    }

    void everyTextTheProgramUsesIsInEnglish()
    {
        const QMap<int, QString> written = englishEntriesAsWritten(m_content);
        QStringList missing;
        for (const int id : std::as_const(m_sources.ids))
            if (written.value(id).trimmed().isEmpty())
                missing << QString::number(id);
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable("no English text for " + missing.join(' ')));
    }

    // The settings reader trims values, so a text that begins or ends with a space keeps it only
    // when it is written in quotes.
    void everyEnglishTextReadsBackAsWritten()
    {
        const QMap<int, QString> written = englishEntriesAsWritten(m_content);
        QVERIFY(!written.isEmpty());
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            QCOMPARE(GetLangText(it.key(), QStringLiteral("?")), it.value());
    }

    // A Chinese text that is glued to a number or a name by its spaces needs them in English too.
    void englishKeepsTheSpacesOfTheChineseText()
    {
        QVERIFY(!m_sources.builtIn.isEmpty());
        for (auto it = m_sources.builtIn.cbegin(); it != m_sources.builtIn.cend(); ++it) {
            const QString english = GetLangText(it.key(), QString());
            const QByteArray what = QByteArray::number(it.key()) + ": \"" + english.toUtf8() + '"';
            if (it.value().startsWith(' '))
                QVERIFY2(english.startsWith(' '), what.constData());
            if (it.value().endsWith(' '))
                QVERIFY2(english.endsWith(' '), what.constData());
        }
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_content;
    SourceTexts m_sources;
};

QTEST_GUILESS_MAIN(TestShippedTexts)
#include "test_shipped_texts.moc"
