/*
 * Fails if any text in the console's windows is cut off for lack of width, in both English (row 0)
 * and Chinese (row 1). widthNeeded uses font metrics and the style to work out the width that a
 * label, button, combo box or group box needs for its text. cutLine reports any widget whose width
 * falls short of that. cutTexts applies the check to every child visible under a window, while
 * cutStatusTexts and crowdedByDeadAir put the longest status-bar texts into their labels. fit runs
 * all of these over every page of the main window and then over each dialog, gathers the findings,
 * drops duplicates and prints them one per line in the failure message.
 */
#include "BroadcastCalendar.h"
#include "CalendarWindow.h"
#include "DayRuleDialog.h"
#include "Delay.h"
#include "IcsPreviewDialog.h"
#include "Globals.h"
#include "LangText.h"
#include "ConsoleComposition.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "PlanCheckWindow.h"
#include "PlanTable.h"
#include "PreflightCheck.h"
#include "Settings.h"
#include "StatusTexts.h"
#include "CountdownDialog.h"
#include "SchemeIdDialog.h"
#include "PlanDialog.h"
#include "RenameAlbumDialog.h"
#include "SplashScreen.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Width the widget's text needs, or -1 where it has no single line of text to show.
int widthNeeded(QWidget* w, QString* text)
{
    // Measures in the widget's own font, so a label with a larger or bolder font is judged by that
    // font.
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        *text = l->text();
        // Wrapped or rich text has no single line whose advance gives the need, so such labels are
        // skipped, as is an empty one.
        if (text->isEmpty() || l->wordWrap() || Qt::mightBeRichText(*text))
            return -1;
        // Margin and frame count on both sides: a 100 px text with margin 2 and frame 1 needs 106.
        return fm.horizontalAdvance(*text) + 2 * l->margin() + 2 * l->frameWidth();
    }
    // QPushButton is tested before QAbstractButton, its base class, so push buttons get this
    // measure instead of their size hint.
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        *text = b->text();
        if (text->isEmpty())
            return -1;
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        // The '&' that marks a shortcut is not drawn, so "&Save" is measured as "Save". 2 * margin
        // / 2 adds one PM_ButtonMargin, for example 6 px for a margin of 6, and an icon adds its
        // width plus 4.
        return fm.horizontalAdvance(QString(*text).remove('&')) + icon
            + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        *text = b->text();
        // Other buttons, such as tool buttons and check boxes, are judged by their size hint.
        return text->isEmpty() ? -1 : b->sizeHint().width();
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Any entry may be the one shown in the box: the widest counts.
        int widest = 0;
        for (int i = 0; i < c->count(); ++i) {
            if (fm.horizontalAdvance(c->itemText(i)) > widest) {
                widest = fm.horizontalAdvance(c->itemText(i));
                *text = c->itemText(i);
            }
        }
        // An editable box shows what is typed, so it is skipped, as is a box with no text in any
        // entry.
        if (widest == 0 || c->isEditable())
            return -1;
        QStyleOptionComboBox option;
        option.initFrom(c);
        // The style adds the frame and the arrow around the widest entry, which gives the width
        // the box needs.
        return c->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, fm.height()), c).width();
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        *text = g->title();
        // The title is allowed 8 px beyond its text.
        return text->isEmpty() ? -1 : fm.horizontalAdvance(*text) + 8;
    }
    return -1;
}

QString cutLine(const QWidget* w, const QString& text, int need)
{
    // Reads, for example, BtnExit "Exit": needs 52, has 48.
    return QStringLiteral("%1 \"%2\": needs %3, has %4").arg(w->objectName(), text).arg(need).arg(w->width());
}

// The status bar's texts, each shown in its own panel: the clock with every alarm text, the
// acknowledgements and schedule texts, and the link's progress and the settings' messages.
QStringList cutStatusTexts(MainForm& form)
{
    // A fixed moment keeps the clock text the same length on every run.
    const QDateTime now(QDate(2026, 12, 14), QTime(18, 30, 5));
    QList<std::pair<QLabel*, QString>> shown;
    for (const int id : { 10612, 10613, 10614, 10615 })
        shown.append({ form.StTime, StatusTexts::clock(now, GetLangText(id, {})) });
    for (const int id : { 10080, 10081, 10082, 10085, 10086, 10087, 10088, 10089 })
        shown.append({ form.PlayMemo, GetLangText(id, {}) });
    shown.append({ form.PlayMemo, GetLangText(10001, {}) + "18:30:00 Evening news" });
    shown.append({ form.PlayMemo, GetLangText(10001, {}) + "2026-10-08 07:30:00 Morning bell" });
    shown.append({ form.PlayMemo, GetLangText(10002, {}) + "2026-12-14 19:00:00" });
    for (const int id : { 10003, 10005, 10008, 10009, 10616 })
        shown.append({ form.Mess, GetLangText(id, {}) });
    shown.append({ form.Mess, "/dev/ttyUSB0" + GetLangText(10078, {}) });
    shown.append({ form.Mess, PreflightCheck::statusText("Evening news", now, 12) });
    shown.append({ form.Mess, PreflightCheck::unfinishedText("Evening news", now) });
    shown.append({ form.Mess, GetLangText(10951, QStringLiteral("串口 %1 断开：每2秒重新连接")).arg("/dev/ttyUSB0") });
    for (const int id : { 10117, 10118 })
        shown.append({ form.Mess, "/dev/ttyUSB0" + GetLangText(10116, {}) + "9600" + GetLangText(id, {}) });
    QStringList cut;
    // Each text goes into its label on its own, and events are processed so the layout can give
    // the label its width. The label's earlier text is put back before the next one is tried.
    for (const auto& [label, text] : shown) {
        const QString before = label->text();
        label->setText(text);
        QCoreApplication::processEvents();
        QString shownText;
        if (const int need = widthNeeded(label, &shownText); need > label->width())
            cut << cutLine(label, shownText, need);
        label->setText(before);
    }
    return cut;
}

// The red dead-air note beside the status bar's other texts at their longest: it shows whole while there
// is room for it, and once the output's note takes that room too, it gives up its own rather than ask
// for a window wider than 1024 px.
QStringList crowdedByDeadAir(MainForm& form)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(18, 30, 5));
    // The other status texts are filled in first, so the dead-air note gets only the room they
    // leave.
    form.StTime->setText(StatusTexts::clock(now, GetLangText(10613, {})));
    form.PlayMemo->setText(GetLangText(10082, {}));
    form.Mess->setText(GetLangText(10616, {}));
    form.DeadAirState->setText(GetLangText(10900, QStringLiteral("静音！始于%1")).arg("18:30:05"));
    form.DeadAirState->show();
    QCoreApplication::processEvents();
    QStringList cut;
    QString text;
    if (const int need = widthNeeded(form.DeadAirState, &text); need > form.DeadAirState->width())
        cut << cutLine(form.DeadAirState, text, need);
    form.OutputState->setText(
        GetLangText(10740, QStringLiteral("没有音频输出设备：节目在静音中播放，设备接入后自动转到该设备")));
    form.OutputState->show();
    QCoreApplication::processEvents();
    // With the output note also shown, the check is on the whole window's minimum width against
    // 1024, not on the note's own width.
    if (const int need = form.minimumSizeHint().width(); need > 1024)
        cut << QStringLiteral("the status bar with the dead-air note needs a window of %1 px").arg(need);
    // Both notes are hidden again, leaving the status bar as this check found it.
    form.OutputState->hide();
    form.DeadAirState->hide();
    return cut;
}

QStringList cutTexts(QWidget* root)
{
    QStringList cut;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // isVisibleTo skips the widgets on stacked pages that are not shown, which is why fit
        // visits every page.
        if (!w->isVisibleTo(root))
            continue;
        // A toolbar too narrow for its buttons hides the last ones behind its extension button.
        if (w->objectName() == "qt_toolbarext_button") {
            // The toolbar, which is the extension button's parent, is reported once, and the
            // button itself is not measured.
            cut << w->parentWidget()->objectName() + ": buttons hidden for want of room";
            continue;
        }
        QString text;
        const int need = widthNeeded(w, &text);
        if (need > w->width())
            cut << cutLine(w, text, need);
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
        // QFile::copy does not overwrite, so the copy left by the previous row is removed first;
        // each row then starts from the shipped Setting.ini.
        QFile::remove(m_dir.filePath("Setting.ini"));
        QVERIFY(QFile::copy(RFPA_SOURCE_DIR "/share/Setting.ini", m_dir.filePath("Setting.ini")));
        clearShutdownRequest();
        // Every message box answers false at once, so none can block the test.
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
        setLanguageFlag(language);
        QStringList cut;
        {
            // The console lives only in this block and is destroyed before the dialogs are built.
            ConsoleComposition console;
            MainForm& form = console.window();
            // Texts are checked at 1024 x 768, the smallest size the window keeps.
            form.resize(1024, 768);
            form.show();
            // Waits until the window is on screen, so the layout has given every widget its final
            // width.
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            for (int page = 0; page < form.iPage->count(); ++page) {
                form.iPage->setCurrentIndex(page);
                QCoreApplication::processEvents();
                cut << cutTexts(&form);
            }
            // Status texts change while the program runs, so they are tried one by one instead of
            // being read from the labels as they stand.
            cut << cutStatusTexts(form);
            cut << crowdedByDeadAir(form);
        }
        PlanTable table;
        PlanDialog plan(
            table, [](const QString&) { return std::nullopt; }, "*.wav;");
        RenameAlbumDialog rename("Title", "Artist");
        SchemeIdDialog editId("CAMPUS01");
        CountdownDialog closing;
        BroadcastCalendar calendar;
        PlanCheckWindow planCheck(table, calendar);
        planCheck.refresh();
        const DayRule swapped { "调休上班", DateSpan::oneDay(QDate(2026, 9, 27)), 3 };
        QVERIFY(calendar.setRules({ swapped, { "国庆节", DateSpan(QDate(2000, 10, 1), QDate(2000, 10, 7), true), 0 } }));
        CalendarWindow calendarWindow(table, calendar);
        // The calendar window opens on the date of the one-day rule, and the day-rule dialog is
        // preloaded with that rule, so both show their rule texts.
        calendarWindow.Month->setSelectedDate(QDate(2026, 9, 27));
        DayRuleDialog dayRule(QDate(2026, 9, 27));
        dayRule.preload(swapped);
        IcsPreviewDialog icsPreview({ calendar.rules(), 3, {} });
        QVERIFY(WriteSetting({}, "Device", "Language", language)); // the splash reads it
        SplashScreen splash;
        // Each dialog is shown on its own, measured once it is exposed, and hidden again before
        // the next one.
        for (QWidget* dialog :
            std::initializer_list<QWidget*> { &plan, &rename, &editId, &closing, &planCheck, &calendarWindow, &dayRule,
                &icsPreview, &splash }) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            cut << cutTexts(dialog);
            dialog->hide();
        }
        // The frame's widgets are measured on every page, so without this one cut text would be
        // listed once per page.
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable("\n" + cut.join('\n')));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestTextsFit)
#include "test_texts_fit.moc"
