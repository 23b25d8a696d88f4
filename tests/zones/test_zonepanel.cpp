// The zone panel on the offscreen platform: clicks reach the model and come back as pictures and texts,
// the remark editor's rules, and the layout formulas.
#include "Globals.h"
#include "LangText.h"
#include "RoundHalfEven.h"
#include "Settings.h"
#include "ZoneModel.h"
#include "ZonePanel.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// init gives each test function a fresh temporary settings folder, model, window and panel.
// cleanup deletes the window, which owns the panel, the line edit and the all-zones widgets, then
// the model and the folder.
class TestZonePanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buildsSixControlsPerSlotAndPlacesTheFirstRow();
    void slotButtonsSwitchZonesRowsAndAll();
    void levelButtons();
    void remarkEditEndsWithEnterOrFocusLoss();
    void remarkEditCancelAndMove();
    void remarkEditLimitsBytes();
    void emptiedRemarkAndRowRemarks();
    void languageWords();
    void layoutAfterResize_data();
    void layoutAfterResize();

private:
    // Icons are compared as 24×24 images, since QIcon has no equality operator.
    static QImage picture(const QIcon& icon) { return icon.pixmap(24, 24).toImage(); }
    bool showsOn(int slot) const
    {
        // A slot counts as on when its button's picture equals the on picture.
        return picture(m_panel->slotControls(slot).button->icon()) == picture(ZonePanel::onPicture());
    }
    QLineEdit* editor() const { return m_panel->remarkEditor(); }
    // Chinese arrives through the input method, one committed character at a time.
    static void typeChinese(QWidget* w, const QString& text)
    {
        for (const QChar c : text) {
            QInputMethodEvent event;
            // A commit-only input method event inserts text the way an input method does, which
            // key clicks cannot do for these characters.
            event.setCommitString(c);
            QCoreApplication::sendEvent(w, &event);
        }
    }
    void openEditor(int slot);

    // The folder is allocated per test, so remarks written in one test do not carry over to the
    // next.
    QTemporaryDir* m_dir = nullptr;
    ZoneModel* m_model = nullptr;
    QWidget* m_window = nullptr;
    ZonePanel* m_panel = nullptr;
    // This is a plain focusable line edit beside the panel, used to take the focus away from the
    // remark editor.
    QLineEdit* m_other = nullptr;
    QWidget* m_panAll = nullptr;
    // m_btnAll, m_lblAll, m_butAdd and m_butJia form the all-zones group given to the panel. As
    // the tests use them, m_butAdd steps all levels down and m_butJia steps them up.
    QToolButton* m_btnAll = nullptr;
    QLabel* m_lblAll = nullptr;
    QToolButton* m_butAdd = nullptr;
    QToolButton* m_butJia = nullptr;
};

void TestZonePanel::init()
{
    m_dir = new QTemporaryDir;
    setExeDir(m_dir->path());
    setLanguageFlag(1);
    // The remark is written before the panel is built, so slot 17's label starts with it.
    WriteSetting({}, "Remark", "Q17", "门厅");
    m_model = new ZoneModel;
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    m_other = new QLineEdit(m_window);
    layout->addWidget(m_other);
    m_panel = new ZonePanel(*m_model, m_window);
    layout->addWidget(m_panel, 1);
    m_panAll = new QWidget(m_window);
    m_btnAll = new QToolButton(m_panAll);
    m_lblAll = new QLabel("3", m_panAll);
    m_butAdd = new QToolButton(m_panAll);
    m_butJia = new QToolButton(m_panAll);
    // The group is bound before buildSlots, which creates the per-slot controls.
    m_panel->bindAllZonesGroup(m_panAll, m_btnAll, m_lblAll, m_butAdd, m_butJia);
    m_panel->buildSlots();
}

void TestZonePanel::cleanup()
{
    delete m_window;
    delete m_model;
    delete m_dir;
}

void TestZonePanel::openEditor(int slot)
{
    // The focus checks need an active window. The first call shows it at 1100×760, and later calls
    // in the same test reuse it.
    if (!m_window->isVisible()) {
        m_window->resize(1100, 760);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }
    QTest::mouseClick(m_panel->slotControls(slot).remark, Qt::LeftButton);
}

void TestZonePanel::buildsSixControlsPerSlotAndPlacesTheFirstRow()
{
    // There are 136 slots (8 rows × 17). Each has three buttons (picture, minus, plus) and three
    // labels (level, name, remark).
    QCOMPARE(m_panel->findChildren<QAbstractButton*>().size(), 136 * 3);
    QCOMPARE(m_panel->findChildren<QLabel*>().size(), 136 * 3);
    const auto& c0 = m_panel->slotControls(0);
    // Build-time positions before any resize: the minus button is 17×18 at (10, 32).
    QCOMPARE(c0.minus->geometry(), QRect(10, 32, 17, 18));
    QCOMPARE(c0.plus->pos(), QPoint(42, 32));
    QCOMPARE(c0.button->geometry(), QRect(22, 6, 24, 24));
    QCOMPARE(c0.level->pos(), QPoint(30, 29));
    QCOMPARE(c0.name->pos(), QPoint(12, 49));
    QCOMPARE(c0.remark->pos(), QPoint(12, 61));
    // The whole-row slot sits 10 further right.
    QCOMPARE(m_panel->slotControls(16).minus->pos(), QPoint(16 * 57 + 20, 32));
    QCOMPARE(m_panel->slotControls(5).name->text(), "分区05");
    QCOMPARE(m_panel->slotControls(33).name->text(), "分区10-F");
    QCOMPARE(m_panel->slotControls(17).remark->text(), "门厅");
    QCOMPARE(m_panel->slotControls(18).remark->text(), "修改备注");
    QCOMPARE(m_panel->slotControls(16).remark->text(), "全部设定");
    // A whole-row slot has no remark to edit and shows the forbidden cursor. Zone slots show an
    // I-beam.
    QCOMPARE(m_panel->slotControls(16).remark->cursor().shape(), Qt::ForbiddenCursor);
    QCOMPARE(m_panel->slotControls(17).remark->cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(m_panel->slotControls(0).level->text(), "2");
    QCOMPARE(m_panel->slotControls(1).name->palette().color(QPalette::WindowText), QColor(23, 77, 185));
    QCOMPARE(m_panel->slotControls(2).name->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    QCOMPARE(m_panel->slotControls(16).remark->palette().color(QPalette::WindowText), QColor(12, 39, 93));
    QVERIFY(showsOn(0));
    QVERIFY(m_panel->isEnabled());
}

void TestZonePanel::slotButtonsSwitchZonesRowsAndAll()
{
    // Clicking zone slot 18 switches only that zone; slot 19 next to it stays on.
    QTest::mouseClick(m_panel->slotControls(18).button, Qt::LeftButton);
    QVERIFY(!m_model->zoneSlot(18).On);
    QVERIFY(!showsOn(18));
    QVERIFY(showsOn(19));

    QTest::mouseClick(m_panel->slotControls(33).button, Qt::LeftButton); // row 1 off, all 17
    for (int slot = 17; slot <= 33; ++slot)
        QVERIFY2(!showsOn(slot), qPrintable(QString::number(slot)));
    // Row 0's whole-row slot is untouched by row 1's toggle.
    QVERIFY(showsOn(16));
    QTest::mouseClick(m_panel->slotControls(33).button, Qt::LeftButton);
    // Switching row 1 back on also turns on slot 18, which had been switched off on its own.
    QVERIFY(showsOn(18));

    // The all button follows allOn. Every zone goes off, and the button's own icon becomes the off
    // picture.
    QTest::mouseClick(m_btnAll, Qt::LeftButton);
    QVERIFY(!m_model->allOn());
    QCOMPARE(m_model->GetZoneStateString(), QString(128, u'0'));
    QVERIFY(!showsOn(135));
    QCOMPARE(picture(m_btnAll->icon()), picture(ZonePanel::offPicture()));
    QTest::mouseClick(m_btnAll, Qt::LeftButton);
    QVERIFY(showsOn(135));
    QCOMPARE(picture(m_btnAll->icon()), picture(ZonePanel::onPicture()));

    // A loaded scheme shows at once.
    m_model->LoadZoneStateString("0" + QString(127, u'3'));
    QVERIFY(!showsOn(0));
    QCOMPARE(m_panel->slotControls(1).level->text(), "3");
}

void TestZonePanel::levelButtons()
{
    // Steps clamp at 3 and 1: 2 → 3, then two minus clicks → 1. The model's string follows.
    QTest::mouseClick(m_panel->slotControls(0).plus, Qt::LeftButton);
    QCOMPARE(m_panel->slotControls(0).level->text(), "3");
    QTest::mouseClick(m_panel->slotControls(0).minus, Qt::LeftButton);
    QTest::mouseClick(m_panel->slotControls(0).minus, Qt::LeftButton);
    QCOMPARE(m_panel->slotControls(0).level->text(), "1");
    QCOMPARE(m_model->GetZoneStateString()[0], u'1');

    // Slot 50 is row 2's whole-row slot. Its plus sets slots 34..50 to 3, while slot 51 in row 3
    // keeps 2.
    QTest::mouseClick(m_panel->slotControls(50).plus, Qt::LeftButton); // row 2
    for (int slot = 34; slot <= 50; ++slot)
        QCOMPARE(m_panel->slotControls(slot).level->text(), "3");
    QCOMPARE(m_panel->slotControls(51).level->text(), "2");

    // The all level starts at 3: one minus gives 2, and two more give 1 (clamped). The plus then
    // sets every slot to 2, including slot 50, which was 3.
    QTest::mouseClick(m_butAdd, Qt::LeftButton); // "-"
    QCOMPARE(m_lblAll->text(), "2");
    QTest::mouseClick(m_butAdd, Qt::LeftButton);
    QTest::mouseClick(m_butAdd, Qt::LeftButton);
    QCOMPARE(m_lblAll->text(), "1");
    QCOMPARE(m_panel->slotControls(135).level->text(), "1");
    QTest::mouseClick(m_butJia, Qt::LeftButton); // "+"
    QCOMPARE(m_lblAll->text(), "2");
    QCOMPARE(m_panel->slotControls(50).level->text(), "2");
    QCOMPARE(m_model->GetZoneStateString(), QString(128, u'2'));
}

void TestZonePanel::remarkEditEndsWithEnterOrFocusLoss()
{
    // Clicking a remark label opens the line editor over it, focused and prefilled with the
    // label's text.
    openEditor(18);
    const QLabel* label = m_panel->slotControls(18).remark;
    QVERIFY(editor()->isVisible());
    QVERIFY(editor()->hasFocus());
    QCOMPARE(m_panel->editingSlot(), 18);
    QCOMPARE(editor()->text(), "修改备注");
    // The editor is 56 wide, as tall as the label, and 2 pixels higher.
    QCOMPARE(editor()->geometry(), QRect(label->x(), label->y() - 2, 56, label->height()));
    editor()->selectAll();
    QTest::keyClicks(editor(), "Desk");
    // Return commits the typed text to both the label and the Q18 setting.
    QTest::keyClick(editor(), Qt::Key_Return);
    QVERIFY(!editor()->isVisible());
    QCOMPARE(label->text(), "Desk");
    QCOMPARE(ReadSetting({}, "Remark", "Q18", ""), "Desk");

    openEditor(17);
    QCOMPARE(editor()->text(), "门厅");
    editor()->selectAll();
    QTest::keyClicks(editor(), "Hall");
    QTest::keyClick(editor(), Qt::Key_Tab); // focus moves on: saved
    QVERIFY(!editor()->isVisible());
    QCOMPARE(ReadSetting({}, "Remark", "Q17", ""), "Hall");

    openEditor(19);
    editor()->selectAll();
    QTest::keyClicks(editor(), "Stage");
    QTest::mouseClick(m_other, Qt::LeftButton); // a control that takes the focus when clicked
    QVERIFY(!editor()->isVisible());
    QCOMPARE(ReadSetting({}, "Remark", "Q19", ""), "Stage");
}

void TestZonePanel::remarkEditCancelAndMove()
{
    openEditor(18);
    QTest::keyClicks(editor(), "Z");
    // Escape closes without saving and resets editingSlot to −1.
    QTest::keyClick(editor(), Qt::Key_Escape);
    QVERIFY(!editor()->isVisible());
    QCOMPARE(m_panel->editingSlot(), -1);
    m_other->setFocus(); // the focus loss after a cancel saves nothing
    // The default "none" coming back means Q18 was never written.
    QCOMPARE(ReadSetting({}, "Remark", "Q18", "none"), "none");
    QCOMPARE(m_panel->slotControls(18).remark->text(), "修改备注");

    // Clicking another remark while the box is open: the box moves there, what was typed is dropped.
    openEditor(18);
    editor()->selectAll();
    QTest::keyClicks(editor(), "Lost");
    // The editor moves to slot 17 and loads its stored text. The "Lost" typed for slot 18 is
    // dropped.
    QTest::mouseClick(m_panel->slotControls(17).remark, Qt::LeftButton);
    QCOMPARE(m_panel->editingSlot(), 17);
    QCOMPARE(editor()->text(), "门厅");
    QCOMPARE(editor()->pos(), m_panel->slotControls(17).remark->pos() - QPoint(0, 2));
    QCOMPARE(ReadSetting({}, "Remark", "Q18", "none"), "none");
    // Picture buttons do not take the focus either: the edit stays open.
    QTest::mouseClick(m_panel->slotControls(0).button, Qt::LeftButton);
    QVERIFY(editor()->isVisible());
    // The keypad Enter also commits. Slot 17 keeps its previous text because nothing was typed.
    QTest::keyClick(editor(), Qt::Key_Enter);
    QCOMPARE(ReadSetting({}, "Remark", "Q17", ""), "门厅");
}

void TestZonePanel::remarkEditLimitsBytes()
{
    openEditor(18);
    editor()->clear();
    // The limit is 8 bytes. Ten letters keep 8, and Chinese characters count 2 bytes each, so five
    // keep 4. "AB" plus four keeps 3, since 2 + 3×2 = 8.
    QTest::keyClicks(editor(), "ABCDEFGHIJ");
    QCOMPARE(editor()->text(), "ABCDEFGH");
    editor()->clear();
    typeChinese(editor(), "一二三四五");
    QCOMPARE(editor()->text(), "一二三四");
    editor()->clear();
    QTest::keyClicks(editor(), "AB");
    typeChinese(editor(), "一二三四");
    QCOMPARE(editor()->text(), "AB一二三");
    // A longer text put in by the program may be shortened but not lengthened.
    editor()->setText("EditNotes");
    // "EditNotes" is 9 bytes, so inserting "X" is refused. Backspace at position 4 removes the "t"
    // and leaves "EdiNotes", which is 8 bytes.
    editor()->setCursorPosition(4);
    QTest::keyClicks(editor(), "X");
    QCOMPARE(editor()->text(), "EditNotes");
    QTest::keyClick(editor(), Qt::Key_Backspace);
    QCOMPARE(editor()->text(), "EdiNotes");
}

void TestZonePanel::emptiedRemarkAndRowRemarks()
{
    openEditor(17);
    editor()->clear();
    // An emptied remark is saved as an empty setting and shown as an empty label.
    QTest::keyClick(editor(), Qt::Key_Return);
    QCOMPARE(m_panel->slotControls(17).remark->text(), "");
    QCOMPARE(ReadSetting({}, "Remark", "Q17", "none"), "");
    // Still clickable although empty.
    QVERIFY(m_panel->slotControls(17).remark->width() > 0);
    openEditor(17);
    QVERIFY(editor()->isVisible());
    QTest::keyClick(editor(), Qt::Key_Escape);
    QCOMPARE(ZoneModel::ZoneRemarkText(17), "修改备注"); // what the next start shows

    // Slot 33 is row 1's whole-row slot, so clicking its remark opens nothing.
    openEditor(33);
    QVERIFY(!editor()->isVisible());
    QCOMPARE(m_panel->editingSlot(), -1);
}

void TestZonePanel::languageWords()
{
    // This is written before building, so slot 20's label starts with the prompt text followed by
    // "1".
    WriteSetting({}, "Remark", "Q20", "修改备注1");
    // A second panel without a parent is built but never shown; only its texts are checked.
    ZonePanel panel(*m_model);
    panel.buildSlots();
    panel.applyLanguage(0);
    QCOMPARE(panel.slotControls(5).name->text(), "Area05");
    QCOMPARE(panel.slotControls(16).remark->text(), "AllSetting");
    QCOMPARE(panel.slotControls(18).remark->text(), "EditNotes");
    QCOMPARE(panel.slotControls(20).remark->text(), "EditNotes1"); // plain replacement, typed remarks too
    QCOMPARE(panel.slotControls(17).remark->text(), "门厅");
    panel.applyLanguage(2); // only exactly 1 is Chinese
    QCOMPARE(panel.slotControls(5).name->text(), "Area05");
    panel.applyLanguage(1);
    QCOMPARE(panel.slotControls(5).name->text(), "分区05");
    QCOMPARE(panel.slotControls(16).remark->text(), "全部设定");
    QCOMPARE(panel.slotControls(18).remark->text(), "修改备注");
}

void TestZonePanel::layoutAfterResize_data()
{
    QTest::addColumn<QSize>("size");
    // gap is the horizontal space between slot buttons; pitch is the vertical distance between
    // rows.
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("pitch");
    // 697 / 8 = 87.125; 1044 / 8 = 130.5 rounds to the even 130.
    QTest::newRow("1024x768 window") << QSize(1024, 697) << 32 << 87;
    // Gap: for 1024, (1024 − 70 − 408) / 17 = 546/17 ≈ 32.1, giving 32. For 1920, 1442/17 ≈ 84.8,
    // giving 85.
    QTest::newRow("large") << QSize(1920, 1044) << 85 << 130;
}

void TestZonePanel::layoutAfterResize()
{
    QFETCH(QSize, size);
    QFETCH(int, gap);
    QFETCH(int, pitch);
    ZonePanel panel(*m_model);
    panel.resize(size - QSize(100, 100));
    panel.show(); // before the build: nothing to lay out
    panel.buildSlots();
    // The resize after the build is what lays the slots out for the data row's size.
    panel.resize(size);
    // This checks the row's gap value against the formula, so the data itself is verified.
    QCOMPARE(gap, roundHalfEven((size.width() - 70 - 17 * 24) / 17.0));
    // The chosen slots cover the first and last rows and columns, several whole-row slots, and one
    // in between.
    for (int slot : { 0, 1, 15, 16, 18, 33, 67, 134, 135 }) {
        const auto& c = panel.slotControls(slot);
        const int column = slot % 17;
        const int row = slot / 17;
        // Whole-row slots in column 16 sit 20 further right.
        const int shift = column == 16 ? 20 : 0;
        // Buttons start 30 from the left and repeat every 24 + gap.
        const int buttonLeft = column * (24 + gap) + 30;
        // The level label is centred under the 24-wide button, with the half rounded to even.
        const int levelLeft = roundHalfEven((24 - c.level->width()) / 2.0) + buttonLeft;
        const QString where = QString::number(slot);
        QCOMPARE(c.button->x(), buttonLeft + shift);
        QCOMPARE(c.level->x(), levelLeft + shift);
        // The minus button sits 5 left of the level label and the plus 5 right of it. The name and
        // remark align with the minus button.
        QCOMPARE(c.minus->x(), levelLeft - 17 - 5 + shift);
        QCOMPARE(c.plus->x(), levelLeft + c.level->width() + 5 + shift);
        QCOMPARE(c.name->x(), c.minus->x());
        QCOMPARE(c.remark->x(), c.minus->x());
        // Row 0 keeps its build-time y positions. Later rows are placed at pitch × row.
        if (row == 0) {
            QCOMPARE(c.button->y(), 6);
            QCOMPARE(c.minus->y(), 32);
            QCOMPARE(c.level->y(), 29);
            QCOMPARE(c.name->y(), 49);
            QCOMPARE(c.remark->y(), 61);
            continue;
        }
        QCOMPARE(c.button->y(), pitch * row);
        QCOMPARE(c.minus->y(), pitch * row + 24);
        QCOMPARE(c.plus->y(), pitch * row + 24);
        QCOMPARE(c.level->y(), pitch * row + 24);
        QCOMPARE(c.name->y(), pitch * row + 24 + 18 + 2);
        // The remark sits the level label's height minus 5 below the name.
        QCOMPARE(c.remark->y(), c.name->y() + c.level->height() - 5);
    }
    // Concrete values for one slot, so the test does not only mirror the formulas.
    if (size.width() == 1024) {
        // Slot 18 is column 1, row 1: x = 1 × (24 + 32) + 30 = 86, and y = 87.
        QCOMPARE(panel.slotControls(18).button->pos(), QPoint(86, 87));
        // Slot 135 is column 16, row 7: x = 896 + 30 + 20 = 946, and y = 609.
        QCOMPARE(panel.slotControls(135).button->pos(), QPoint(16 * 56 + 30 + 20, 7 * 87));
    }
}

QTEST_MAIN(TestZonePanel)
#include "test_zonepanel.moc"
