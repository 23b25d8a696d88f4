#include "Globals.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "TFrmCloseing.h"
#include "TFrmEditId.h"
#include "TFrmPlayTime.h"
#include "TFrmReName.h"
#include "PlanTable.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Width the widget's text needs, or -1 where it has no single line of text to show.
int widthNeeded(QWidget* w, QString* text)
{
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        *text = l->text();
        if (text->isEmpty() || l->wordWrap() || Qt::mightBeRichText(*text))
            return -1;
        return fm.horizontalAdvance(*text) + 2 * l->margin() + 2 * l->frameWidth();
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        *text = b->text();
        if (text->isEmpty())
            return -1;
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        return fm.horizontalAdvance(QString(*text).remove('&')) + icon
            + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        *text = b->text();
        return text->isEmpty() ? -1 : b->sizeHint().width();
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        *text = g->title();
        return text->isEmpty() ? -1 : fm.horizontalAdvance(*text) + 8;
    }
    return -1;
}

QStringList cutTexts(QWidget* root)
{
    QStringList cut;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        // A toolbar too narrow for its buttons hides the last ones behind its extension button.
        if (w->objectName() == "qt_toolbarext_button") {
            cut << w->parentWidget()->objectName() + ": buttons hidden for want of room";
            continue;
        }
        QString text;
        const int need = widthNeeded(w, &text);
        if (need > w->width())
            cut << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(w->objectName(), text).arg(need).arg(w->width());
    }
    return cut;
}
} // namespace

class TestTextsFit : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        QFile::remove(m_dir.filePath("Setting.ini"));
        QVERIFY(QFile::copy(RFPA_SOURCE_DIR "/share/Setting.ini", m_dir.filePath("Setting.ini")));
        StopRequested = false;
        setMessageBoxHandler([](MessageKind, const QString&) { return false; });
    }

    void fit_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("Chinese") << 1;
    }

    void fit()
    {
        QFETCH(int, language);
        LanguageFlag = language;
        QStringList cut;
        {
            MainForm form;
            form.resize(1024, 768);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            for (int page = 0; page < form.iPage->count(); ++page) {
                form.iPage->setCurrentIndex(page);
                QCoreApplication::processEvents();
                cut << cutTexts(&form);
            }
        }
        PlanTable table;
        TFrmPlayTime plan(table, [](const QString&) { return std::nullopt; }, "*.wav;");
        TFrmReName rename("Title", "Artist");
        TFrmEditId editId("CAMPUS01");
        TFrmCloseing closing;
        for (QWidget* dialog : std::initializer_list<QWidget*> { &plan, &rename, &editId, &closing }) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            cut << cutTexts(dialog);
            dialog->hide();
        }
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable("\n" + cut.join('\n')));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestTextsFit)
#include "test_texts_fit.moc"
