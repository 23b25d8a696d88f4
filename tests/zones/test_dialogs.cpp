// The identification-ID dialog and the countdown before the schedule switches the transmitter off.
#include "Globals.h"
#include "LangText.h"
#include "Settings.h"
#include "CountdownDialog.h"
#include "SchemeIdDialog.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Each slot builds its own dialog. The only state shared between test functions is the settings
// directory and the language flag.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void editIdPadsTheNewName_data();
    void editIdPadsTheNewName();
    void editIdCancel();
    void editIdCaptions();
    void countdownRunsOutAndProceeds();
    void countdownCancelled();
    void countdownTextInEnglish();

private:
    // One directory serves the whole run. Settings written by one function, such as the English
    // captions, are still there for the functions after it.
    QTemporaryDir m_dir;
};

// Runs before every test function and resets the language flag to 1, so a test that switched to
// flag 0 does not change the language of the next one.
void TestDialogs::init()
{
    setExeDir(m_dir.path());
    setLanguageFlag(1);
}

// The expected name is always eight places long: "AB" gets six dashes and "CAMPUS0123" is cut to
// eight characters. The rows count each Chinese character as two places, so two of them leave four
// dashes and only four of five fit.
void TestDialogs::editIdPadsTheNewName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("short") << "AB"
                           << "AB------";
    QTest::newRow("empty") << ""
                           << "--------";
    QTest::newRow("too long") << "CAMPUS0123"
                              << "CAMPUS01";
    QTest::newRow("Chinese") << "门厅"
                             << "门厅----";
    QTest::newRow("five Chinese") << "一二三四五"
                                  << "一二三四";
}

void TestDialogs::editIdPadsTheNewName()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    SchemeIdDialog dialog("CAMPUS01");
    auto* oldName = dialog.findChild<QLineEdit*>("EdtOldName");
    QCOMPARE(oldName->text(), "CAMPUS01");
    QVERIFY(oldName->isReadOnly());
    auto* edit = dialog.findChild<QLineEdit*>("EdtNewName");
    QVERIFY(edit->text().isEmpty());
    // Each character is committed through its own input-method event, so any limit the dialog
    // applies to input is met one character at a time, as with real typing.
    for (const QChar c : typed) {
        QInputMethodEvent event;
        event.setCommitString(c);
        QCoreApplication::sendEvent(edit, &event);
    }
    // The edit may hold fewer characters than the saved name, since the padding only has to appear
    // in newName().
    QVERIFY(edit->text().size() <= name.size());
    QTest::mouseClick(dialog.findChild<QPushButton*>("BtnSave"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.newName(), name);
}

void TestDialogs::editIdCancel()
{
    // Tries both ways of rejecting, Cancel and Escape. Either way newName() must stay empty even
    // though "AB" was typed; show() lets the key click reach the dialog.
    for (bool escape : { false, true }) {
        SchemeIdDialog dialog("CAMPUS01");
        dialog.show();
        dialog.findChild<QLineEdit*>("EdtNewName")->setText("AB");
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.newName().isEmpty());
    }
}

void TestDialogs::editIdCaptions()
{
    // Only Save and the title get English entries. The Cancel button keeps its default caption, so
    // a key that is missing from the settings falls back to the built-in text.
    WriteSetting({}, "English", "10501", "Edit ID");
    WriteSetting({}, "English", "10217", "Save");
    setLanguageFlag(0);
    SchemeIdDialog dialog("X");
    QCOMPARE(dialog.windowTitle(), "Edit ID");
    QCOMPARE(dialog.findChild<QPushButton*>("BtnSave")->text(), "Save");
    QCOMPARE(dialog.findChild<QPushButton*>("BtnCancel")->text(), "取消");
    // The dialog size is checked while in English, so the language does not change it.
    QCOMPARE(dialog.size(), QSize(324, 150));
}

// Calls Timer1Timer directly instead of waiting, so the ten seconds pass at once. The label starts
// at 10 and each call lowers it by one.
void TestDialogs::countdownRunsOutAndProceeds()
{
    CountdownDialog dialog;
    auto* label = dialog.findChild<QLabel*>("lblTime");
    auto* timer = dialog.findChild<QTimer*>();
    // The timer already runs right after construction, before show().
    QVERIFY(timer && timer->isActive()); // from creation
    QCOMPARE(timer->interval(), 1000);
    QCOMPARE(label->text(), "10秒后无取消操作将关闭发射机！");
    QCOMPARE(dialog.windowTitle(), "询问");
    dialog.show();
    for (int shown = 9; shown >= 0; --shown) {
        dialog.Timer1Timer();
        QCOMPARE(label->text(), QString::number(shown) + "秒后无取消操作将关闭发射机！");
        QVERIFY(dialog.isVisible());
    }
    QVERIFY(!dialog.proceeded());
    // This is the eleventh call. It hides the dialog, sets proceeded and stops the timer.
    dialog.Timer1Timer(); // one tick after showing 0
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.proceeded());
    QVERIFY(!timer->isActive());
}

void TestDialogs::countdownCancelled()
{
    // Three ways of cancelling: the FrmCloseIng button, Escape and close(), each after one tick.
    // None of them may count as proceeding, and each must stop the timer.
    for (int way = 0; way < 3; ++way) {
        CountdownDialog dialog;
        dialog.show();
        dialog.Timer1Timer();
        if (way == 0)
            QTest::mouseClick(dialog.findChild<QPushButton*>("FrmCloseIng"), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.proceeded());
        QVERIFY(!dialog.findChild<QTimer*>()->isActive());
    }
}

void TestDialogs::countdownTextInEnglish()
{
    // One tick from 10 gives "9" with the text of key 10617 added directly after it, with no
    // space.
    WriteSetting({}, "English", "10305", "The title must not be empty!");
    WriteSetting({}, "English", "10617", "s until the transmitter is switched off!");
    setLanguageFlag(0);
    CountdownDialog dialog;
    dialog.Timer1Timer();
    QCOMPARE(dialog.findChild<QLabel*>("lblTime")->text(), "9s until the transmitter is switched off!");
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
