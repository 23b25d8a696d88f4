/*
 * Builds the controls of each zone slot, mirrors the ZoneModel in them, and passes each click back
 * to the model as a toggle or a level step. The panel does not change its own pictures or level
 * texts. Each click goes to the model, and the model's slotsChanged and allControlChanged signals
 * drive showSlots and showAllControl. Layout, redraw, language change and remark editing all
 * return early until buildSlots has filled m_slots. One shared line edit edits remarks:
 * BeginRemarkEdit places it over a remark label. Return, Enter or a real focus loss end the edit
 * through EditBzExit, which writes the remark to the settings, while Escape drops it.
 */
#include "ZonePanel.h"

#include "GbkByteLimit.h"
#include "LangText.h"
#include "RoundHalfEven.h"
#include "ZoneModel.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <functional>

namespace {
// Side of every picture button and its icon; also the minimum width of a remark label.
constexpr int kButtonSize = 24;
constexpr int kStepWidth = 17;
constexpr int kStepHeight = 18;
// The byte limit handed to limitGbkBytes for the remark edit.
constexpr int kRemarkBytes = 8;
constexpr int kEditWidth = 56;

const QColor kGrey(128, 128, 128);
const QColor kBlue(23, 77, 185);
const QColor kDarkBlue(12, 39, 93);

// A picture without frame: the same image for normal, pressed and hover. It never takes the focus, so
// clicking it leaves an open remark edit alone.
class PictureButton : public QAbstractButton
{
public:
    explicit PictureButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(kButtonSize, kButtonSize);
        setIconSize(QSize(kButtonSize, kButtonSize));
    }

protected:
    // Paints only the icon over the whole rectangle, so there is no frame and no pressed or hover
    // look.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        icon().paint(&painter, rect());
    }
};

// A label that reports a click (press and release inside it) and, like any label, takes no focus.
class ClickLabel : public QLabel
{
public:
    ClickLabel(QWidget* parent, std::function<void()> onClick)
        : QLabel(parent)
        , m_onClick(std::move(onClick))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release must fall inside the label, so pressing on it and releasing elsewhere does
        // not start an edit.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// Whole-row slots are dark blue, even columns grey and odd columns blue; slot 18 is column 1,
// which is blue.
QColor labelColour(int slot)
{
    if (ZoneModel::isRowSlot(slot))
        return kDarkBlue;
    return (slot % ZoneModel::ColumnCount) % 2 == 0 ? kGrey : kBlue;
}

QFont levelFont()
{
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    return font;
}

QFont labelFont()
{
    QFont font;
    // Families are tried in order, so the labels still get a CJK font where the first one is
    // missing.
    font.setFamilies({ QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("WenQuanYi Micro Hei") });
    font.setPointSize(9);
    return font;
}

QPalette textPalette(const QPalette& base, const QColor& colour)
{
    QPalette palette = base;
    palette.setColor(QPalette::WindowText, colour);
    return palette;
}

// adjustSize makes the label as wide as its new text; layoutSlots centres each level label by that
// width.
void setText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}
} // namespace

ZonePanel::ZonePanel(ZoneModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_onPicture(onPicture())
    , m_offPicture(offPicture())
{
    setObjectName(QStringLiteral("skPan"));
    setAccessibleName(QStringLiteral("分区"));

    m_editBz = new QLineEdit(this);
    m_editBz->setObjectName(QStringLiteral("EditBz"));
    m_editBz->setAccessibleName(QStringLiteral("备注"));
    m_editBz->setFixedWidth(kEditWidth);
    QFont editFont(QStringLiteral("Arial"), 9);
    m_editBz->setFont(editFont);
    m_editBz->setStyleSheet(QStringLiteral(
        "QLineEdit { color: black; background: white; border: 1px solid rgb(128, 128, 128); padding: 0px; }"));
    m_editBz->hide();
    // The filter lets the panel see the edit's keys and focus loss before the edit handles them.
    m_editBz->installEventFilter(this);
    limitGbkBytes(m_editBz, kRemarkBytes);

    connect(&m_model, &ZoneModel::slotsChanged, this, &ZonePanel::showSlots);
    connect(&m_model, &ZoneModel::allControlChanged, this, &ZonePanel::showAllControl);
}

QIcon ZonePanel::onPicture()
{
    return QIcon(QStringLiteral(":/zones/images/sound_on.png"));
}

QIcon ZonePanel::offPicture()
{
    return QIcon(QStringLiteral(":/zones/images/sound_off.png"));
}

void ZonePanel::buildSlots()
{
    if (isBuilt())
        return;
    // The earlier enabled state is restored afterwards, so a panel that was disabled stays
    // disabled.
    const bool wasEnabled = isEnabled();
    setEnabled(false);
    setUpdatesEnabled(false);
    // Sized before any control is made: createSlot writes into these entries, and isBuilt()
    // becomes true from here on.
    m_slots.resize(ZoneModel::SlotCount);
    for (int slot = 0; slot < ZoneModel::SlotCount; ++slot)
        createSlot(slot);
    // The slot controls were created after the edit and would otherwise lie above it.
    m_editBz->raise();
    setUpdatesEnabled(true);
    setEnabled(wasEnabled);
    // Each control starts with the on picture and level "2"; this applies the model's actual state
    // to all of them.
    showSlots(0, ZoneModel::SlotCount - 1);
}

void ZonePanel::createSlot(int slot)
{
    // Built once and shared by every slot, instead of once per slot.
    static const QFont kLevelFont = levelFont();
    static const QFont kLabelFont = labelFont();
    const QPalette greyText = textPalette(palette(), kGrey);
    const QPalette labelText = textPalette(palette(), labelColour(slot));
    const QString code = ZoneModel::ZoneCode(slot);
    const QString zone = QStringLiteral("分区") + code;
    const QString index = QString::number(slot);

    SlotControls& c = m_slots[slot];
    c.button = new PictureButton(this);
    c.button->setObjectName(QStringLiteral("ZoneButton") + index);
    c.button->setAccessibleName(zone + QStringLiteral(" 开关"));
    c.button->setIcon(m_onPicture);

    c.level = new QLabel(QStringLiteral("2"), this);
    c.level->setObjectName(QStringLiteral("ZoneLevel") + index);
    c.level->setAccessibleName(zone + QStringLiteral(" 音量"));
    c.level->setFont(kLevelFont);
    c.level->setPalette(greyText);
    c.level->adjustSize();

    auto stepButton = [&](const QString& caption, const QString& name, const QString& role, int step) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name + index);
        b->setAccessibleName(zone + role);
        b->setFixedSize(kStepWidth, kStepHeight);
        connect(b, &QPushButton::clicked, this, [this, slot, step] { m_model.StepZoneLevel(slot, step); });
        return b;
    };
    c.minus = stepButton(QStringLiteral("-"), QStringLiteral("ZoneMinus"), QStringLiteral(" 音量减"), -1);
    c.plus = stepButton(QStringLiteral("+"), QStringLiteral("ZonePlus"), QStringLiteral(" 音量加"), 1);

    c.name = new QLabel(zone, this);
    c.name->setObjectName(QStringLiteral("ZoneName") + index);
    c.name->setAccessibleName(zone);
    c.name->setFont(kLabelFont);
    c.name->setPalette(labelText);
    c.name->adjustSize();

    c.remark = new ClickLabel(this, [this, slot] { BeginRemarkEdit(slot); });
    c.remark->setObjectName(QStringLiteral("ZoneRemark") + index);
    c.remark->setAccessibleName(zone + QStringLiteral(" 备注"));
    c.remark->setFont(kLabelFont);
    c.remark->setPalette(labelText);
    // An emptied remark must stay clickable although it shows nothing.
    c.remark->setMinimumSize(kButtonSize, QFontMetrics(kLabelFont).height());
    setText(c.remark, ZoneModel::ZoneRemarkText(slot));
    c.remark->setCursor(c.remark->text() == QStringLiteral("全部设定") ? Qt::ForbiddenCursor : Qt::IBeamCursor);

    // A whole-row slot's button toggles its row through the row slot's own state; any other button
    // toggles one zone.
    if (ZoneModel::isRowSlot(slot)) {
        const int row = slot / ZoneModel::ColumnCount;
        connect(c.button, &QAbstractButton::clicked, this, [this, row] { m_model.ToggleRow(row); });
    } else {
        connect(c.button, &QAbstractButton::clicked, this, [this, slot] { m_model.ToggleZone(slot); });
    }

    if (slot >= ZoneModel::ColumnCount)
        return;
    // The first row is placed at once; the others wait for the first layout.
    const int y = 32;
    // Example: slot 3 puts minus at x 181, plus at 213, the button at 193,6 and the level at
    // 201,29; slot 16 gets an extra 10 px.
    const int minusLeft = slot * 57 + 10 + (slot == ZoneModel::RowSlotColumn ? 10 : 0);
    c.minus->move(minusLeft, y);
    c.plus->move(minusLeft + 32, y);
    c.button->move(minusLeft + 12, y - 26);
    c.level->move(c.button->x() + 8, c.button->y() + 23);
    c.name->move(c.button->x() - 10, c.button->y() + 43);
    c.remark->move(c.button->x() - 10, c.button->y() + 55);
}

void ZonePanel::layoutSlots()
{
    if (!isBuilt())
        return;
    const int buttonWidth = m_slots[0].button->width();
    // The spare width is shared among the 17 columns; at width 1000 with 24 px buttons this gives
    // (1000 − 70 − 408) / 17 ≈ 30.7, which rounds to 31.
    const int gap
        = roundHalfEven((width() - 70 - ZoneModel::ColumnCount * buttonWidth) / double(ZoneModel::ColumnCount));
    // Each of the 8 rows gets an equal share of the height; 480 px gives 60.
    const int pitch = roundHalfEven(height() / double(ZoneModel::RowCount));
    setUpdatesEnabled(false);
    for (int slot = 0; slot < ZoneModel::SlotCount; ++slot) {
        const int column = slot % ZoneModel::ColumnCount;
        const int row = slot / ZoneModel::ColumnCount;
        SlotControls& c = m_slots[slot];
        // The whole-row column is pushed 20 px further right than the zone columns.
        const int shift = column == ZoneModel::RowSlotColumn ? 20 : 0;
        // With the numbers above, column 2 puts its button at 2 × (24 + 31) + 30 = 140.
        const int buttonLeft = column * (buttonWidth + gap) + 30;
        // Centres the level under the button: a 10 px level in a 24 px button starts 7 px in.
        const int levelLeft = roundHalfEven((c.button->width() - c.level->width()) / 2.0) + buttonLeft;
        const int minusLeft = levelLeft - c.minus->width() - 5;
        const int plusLeft = levelLeft + c.level->width() + 5;
        // The first row keeps the heights that createSlot gave it and moves only sideways.
        if (row == 0) {
            c.button->move(buttonLeft + shift, c.button->y());
            c.level->move(levelLeft + shift, c.level->y());
            c.minus->move(minusLeft + shift, c.minus->y());
            c.plus->move(plusLeft + shift, c.plus->y());
            c.name->move(minusLeft + shift, c.name->y());
            c.remark->move(minusLeft + shift, c.remark->y());
            continue;
        }
        const int buttonTop = pitch * row;
        const int stepTop = buttonTop + c.button->height();
        const int nameTop = stepTop + c.minus->height() + 2;
        c.button->move(buttonLeft + shift, buttonTop);
        c.level->move(levelLeft + shift, stepTop);
        c.minus->move(minusLeft + shift, stepTop);
        c.plus->move(plusLeft + shift, stepTop);
        c.name->move(minusLeft + shift, nameTop);
        // The remark starts one level height minus 5 px below the name's top.
        c.remark->move(minusLeft + shift, nameTop + c.level->height() - 5);
    }
    setUpdatesEnabled(true);
}

void ZonePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSlots();
}

void ZonePanel::bindAllZonesGroup(
    QWidget* panAll, QAbstractButton* btnAll, QLabel* lblAll, QAbstractButton* butAdd, QAbstractButton* butJia)
{
    // The group has fixed places; whatever layout it came with would move them.
    delete panAll->layout();
    panAll->setFixedSize(89, 46);
    QPalette background = panAll->palette();
    background.setColor(QPalette::Window, QColor(244, 244, 244));
    panAll->setPalette(background);
    panAll->setAutoFillBackground(true);

    m_btnAll = btnAll;
    m_lblAll = lblAll;
    btnAll->setIconSize(QSize(kButtonSize, kButtonSize));
    btnAll->setGeometry(32, 2, kButtonSize, kButtonSize);
    lblAll->setFont(levelFont());
    lblAll->setPalette(textPalette(lblAll->palette(), kGrey));
    lblAll->move(38, 29);
    butAdd->setGeometry(13, 27, kStepWidth, kStepHeight);
    butJia->setGeometry(53, 27, kStepWidth, kStepHeight);
    connect(btnAll, &QAbstractButton::clicked, this, &ZonePanel::BtnAllClick);
    connect(butAdd, &QAbstractButton::clicked, this, &ZonePanel::ButAddClick);
    connect(butJia, &QAbstractButton::clicked, this, &ZonePanel::ButJiaClick);
    // Shows the model's current all-zones state at once, without waiting for a model signal.
    showAllControl();
}

void ZonePanel::BtnAllClick()
{
    m_model.ToggleAll();
}

void ZonePanel::ButAddClick()
{
    // ButAdd lowers every level and ButJia raises it.
    m_model.StepAllLevels(-1);
}

void ZonePanel::ButJiaClick()
{
    m_model.StepAllLevels(1);
}

void ZonePanel::showSlots(int first, int last)
{
    if (!isBuilt())
        return;
    for (int slot = first; slot <= last; ++slot) {
        const ZoneModel::ZoneSlot& s = m_model.zoneSlot(slot);
        SlotControls& c = m_slots[slot];
        c.button->setIcon(s.On ? m_onPicture : m_offPicture);
        // The text is set only when the level changed, which avoids a resize for each unchanged
        // slot.
        if (c.level->text() != s.Level)
            setText(c.level, s.Level);
    }
}

void ZonePanel::showAllControl()
{
    // Both stay null until bindAllZonesGroup, while model signals can arrive before that.
    if (m_btnAll)
        m_btnAll->setIcon(m_model.allOn() ? m_onPicture : m_offPicture);
    if (m_lblAll)
        setText(m_lblAll, m_model.allLevel());
}

void ZonePanel::applyLanguage(int languageFlag)
{
    if (!isBuilt())
        return;
    // Any flag other than 1 gives the English words.
    const bool chinese = languageFlag == 1;
    for (SlotControls& c : m_slots) {
        QString name = c.name->text();
        QString remark = c.remark->text();
        // The swap replaces these words inside the shown texts, so a typed remark containing them
        // changes as well.
        if (chinese) {
            name.replace(QStringLiteral("Area"), QStringLiteral("分区"));
            remark.replace(QStringLiteral("EditNotes"), QStringLiteral("修改备注"));
            remark.replace(QStringLiteral("AllSetting"), QStringLiteral("全部设定"));
        } else {
            name.replace(QStringLiteral("分区"), QStringLiteral("Area"));
            remark.replace(QStringLiteral("修改备注"), QStringLiteral("EditNotes"));
            remark.replace(QStringLiteral("全部设定"), QStringLiteral("AllSetting"));
        }
        setText(c.name, name);
        setText(c.remark, remark);
    }
}

void ZonePanel::BeginRemarkEdit(int slot)
{
    // A whole-row slot has no remark of its own, whatever its label shows after a language change.
    if (!isBuilt() || slot < 0 || slot >= ZoneModel::SlotCount || ZoneModel::isRowSlot(slot))
        return;
    const QLabel* label = m_slots[slot].remark;
    // Moving to another label drops what was typed for the previous one.
    m_editTag = slot;
    // The edit covers the label, 2 px higher and fixed at kEditWidth wide.
    m_editBz->setGeometry(label->x(), label->y() - 2, kEditWidth, label->height());
    m_editBz->setText(label->text());
    m_editBz->show();
    m_editBz->raise();
    m_editBz->setFocus(Qt::MouseFocusReason);
}

void ZonePanel::EditBzExit()
{
    // -1 means no edit is open, so the second call caused by the hide below does nothing.
    if (m_editTag < 0)
        return;
    const int slot = m_editTag;
    // Cleared first: hiding the box moves the focus away, which must not save a second time.
    m_editTag = -1;
    const QString text = m_editBz->text();
    setText(m_slots[slot].remark, text);
    // The remark is written to the settings at once, also when it is empty.
    ZoneModel::SetZoneRemark(slot, text);
    m_editBz->hide();
}

void ZonePanel::cancelRemarkEdit()
{
    // The label keeps its old text and nothing is written.
    m_editTag = -1;
    m_editBz->hide();
}

bool ZonePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only the remark edit is handled here; every other watched object gets the default treatment.
    if (watched != m_editBz)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditBzExit();
            // Returning true consumes the key, so the line edit never sees it.
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancelRemarkEdit();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the window or opening the edit's own menu is not the end of the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EditBzExit();
    }
    // Other keys and events still reach the line edit as usual.
    return QWidget::eventFilter(watched, event);
}
