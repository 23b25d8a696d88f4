/*
 * Builds the settings group in a four-column grid and wires it both ways. Apply clicks and combo
 * activations call TransmitterCommands, while bindLink connects the link's first-value, range and
 * maximum-power signals to the fill and range slots. Both spin boxes start disabled at their
 * minimum; setFrequencyRange and setMaxPower enable each one with its Apply button. Captions are
 * set in applyLanguage, which the constructor calls once and which can run again to re-translate.
 * A power the command cannot carry is reported through statusMessage instead.
 */
#include "TransmitterSettings.h"

#include "Caption.h"
#include "LangText.h"
#include "TransmitterLink.h"
#include "TransmitterCommands.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
QString withColon(const QString& text)
{
    // Appends the full-width colon that the captions use.
    return text + QStringLiteral("：");
}

QString powerTooHighText()
{
    // Shown when setPower refuses a value; its built-in text gives 99.9 W as the largest power the
    // command carries.
    return GetLangText(10616, QStringLiteral("功率超出设置命令的范围（最大99.9W），未发送！"));
}
} // namespace

TransmitterSettings::TransmitterSettings(TransmitterCommands& commands, QWidget* parent)
    : QWidget(parent)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("TransmitterSettings"));
    setAccessibleName(QStringLiteral("设备设置"));

    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPixelSize(12);
    // Copied from the widget's own palette, so only the text colour differs from the rest of the
    // group.
    QPalette labelPalette = palette();
    labelPalette.setColor(QPalette::WindowText, QColor(61, 61, 61));
    QPalette unitPalette = palette();
    unitPalette.setColor(QPalette::WindowText, QColor(128, 128, 128));

    auto label = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFont(labelFont);
        l->setPalette(labelPalette);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto unit = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAccessibleName(text);
        l->setPalette(unitPalette);
        return l;
    };
    // Every spin box starts at its minimum and disabled; the link's range reports enable it.
    auto spin = [&](const char* name, const QString& role, int decimals, double step, double min, double max) {
        auto* s = new QDoubleSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setAccessibleName(role);
        // The transmitter's numbers always use "."; the operator sees and types them the same way.
        s->setLocale(QLocale::c());
        s->setDecimals(decimals);
        s->setSingleStep(step);
        s->setRange(min, max);
        s->setValue(min);
        s->setEnabled(false);
        return s;
    };
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(text);
        return b;
    };

    // Captions come from applyLanguage() below.
    spSkinButton12 = button("spSkinButton12", {});
    // The header is a flat button that takes no focus.
    spSkinButton12->setFlat(true);
    spSkinButton12->setFocusPolicy(Qt::NoFocus);
    Label1 = label("Label1");
    EditPL = spin("EditPL", QStringLiteral("频率"), 3, 0.1, 87.5, 108.0);
    BtnSaveCom = button("BtnSaveCom", {});
    BtnSaveCom->setEnabled(false);
    Label3 = label("Label3");
    // The 300 W top is replaced by setMaxPower. A value of 100 W or more can still be entered, but
    // BtnSave2Click sends nothing for it.
    EditGl = spin("EditGl", QStringLiteral("功率"), 1, 1.0, 0.0, 300.0);
    BtnSave2 = button("BtnSave2", {});
    BtnSave2->setEnabled(false);
    Label6 = label("Label6");
    CobSound = new QComboBox(this);
    CobSound->setObjectName(QStringLiteral("CobSound"));
    CobSound->setAccessibleName(QStringLiteral("立体声"));
    // Four empty items that applyLanguage fills; an item's position is the index that
    // setStereoMode sends.
    CobSound->addItems(QStringList(4));
    CobUs = new QComboBox(this);
    CobUs->setObjectName(QStringLiteral("CobUs"));
    CobUs->setAccessibleName(QStringLiteral("预加重"));
    CobUs->setToolTip(QStringLiteral("预加重"));
    // These texts are fixed and are not translated; positions 0..2 are sent as "$PR=" plus the
    // index.
    CobUs->addItems({ QStringLiteral("50Us"), QStringLiteral("75Us"), QStringLiteral("100Us") });

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(spSkinButton12, 0, 0, 1, 4);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(EditPL, 1, 1);
    // The unit labels are not kept as members, since nothing changes them later.
    grid->addWidget(unit(QStringLiteral("MHZ")), 1, 2);
    grid->addWidget(BtnSaveCom, 1, 3);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(EditGl, 2, 1);
    grid->addWidget(unit(QStringLiteral("W")), 2, 2);
    grid->addWidget(BtnSave2, 2, 3);
    grid->addWidget(Label6, 3, 0);
    grid->addWidget(CobSound, 3, 1, 1, 2);
    grid->addWidget(CobUs, 3, 3);
    // Only the spin-box column takes the extra width.
    grid->setColumnStretch(1, 1);

    connect(BtnSaveCom, &QPushButton::clicked, this, &TransmitterSettings::BtnSaveComClick);
    connect(BtnSave2, &QPushButton::clicked, this, &TransmitterSettings::BtnSave2Click);
    // Only the operator's choice sends; a selection the transmitter's report makes does not.
    connect(CobSound, &QComboBox::activated, this, &TransmitterSettings::CobSoundClick);
    connect(CobUs, &QComboBox::activated, this, &TransmitterSettings::CobUsClick);
    // Called last, because it sets items 0..3 of CobSound, which must exist by then.
    applyLanguage();
}

void TransmitterSettings::bindLink(const TransmitterLink& link)
{
    // Until bindLink is called, nothing fills or enables the spin boxes, so both Apply buttons
    // stay disabled.
    connect(&link, &TransmitterLink::firstFrequencyReported, this, &TransmitterSettings::fillFrequency);
    connect(&link, &TransmitterLink::firstPowerReported, this, &TransmitterSettings::fillPower);
    connect(&link, &TransmitterLink::firstPreEmphasisReported, this, &TransmitterSettings::fillPreEmphasis);
    connect(&link, &TransmitterLink::frequencyRangeReported, this, &TransmitterSettings::setFrequencyRange);
    connect(&link, &TransmitterLink::maxPowerReported, this, &TransmitterSettings::setMaxPower);
}

void TransmitterSettings::applyLanguage()
{
    setCaption(Label1, withColon(GetLangText(10026, QStringLiteral("频率"))));
    setCaption(Label3, withColon(GetLangText(10027, QStringLiteral("功率"))));
    setCaption(Label6, withColon(GetLangText(10028, QStringLiteral("立体声"))));
    setCaption(BtnSaveCom, GetLangText(10114, QStringLiteral("应用")));
    setCaption(BtnSave2, GetLangText(10114, QStringLiteral("应用")));
    setCaption(spSkinButton12, GetLangText(10029, QStringLiteral("设备设置")));
    CobSound->setItemText(0, GetLangText(10196, QStringLiteral("立体声")));
    CobSound->setItemText(1, GetLangText(10197, QStringLiteral("左右声道混合")));
    CobSound->setItemText(2, GetLangText(10198, QStringLiteral("左声道")));
    CobSound->setItemText(3, GetLangText(10199, QStringLiteral("右声道")));
}

void TransmitterSettings::BtnSaveComClick()
{
    // The value is already clamped by the spin box to the range the hardware reply gave.
    m_commands.setFrequency(EditPL->value());
}

void TransmitterSettings::BtnSave2Click()
{
    // false only when setPower refuses the power; in that case nothing is sent, and the status bar
    // tells the operator why.
    if (!m_commands.setPower(EditGl->value()))
        emit statusMessage(powerTooHighText());
}

void TransmitterSettings::CobSoundClick(int index)
{
    // Sends "$MODE=" plus the combo position, for example "$MODE=2" for the third item.
    m_commands.setStereoMode(index);
}

void TransmitterSettings::CobUsClick(int index)
{
    m_commands.setPreEmphasis(index);
}

void TransmitterSettings::fillFrequency(double mhz)
{
    EditPL->setValue(mhz);
}

void TransmitterSettings::fillPower(double watts)
{
    EditGl->setValue(watts);
}

void TransmitterSettings::fillPreEmphasis(int index)
{
    // An index outside the list clears the selection rather than leaving the previous one shown: 3
    // with three items gives -1.
    CobUs->setCurrentIndex(index >= 0 && index < CobUs->count() ? index : -1);
}

void TransmitterSettings::setFrequencyRange(double minMhz, double maxMhz)
{
    // setRange clamps the value shown into the new range, so an earlier value outside it is moved
    // to the nearest bound.
    EditPL->setRange(minMhz, maxMhz);
    EditPL->setEnabled(true);
    BtnSaveCom->setEnabled(true);
}

void TransmitterSettings::setMaxPower(int watts)
{
    // Lowering the maximum also lowers a current value above it, so Apply cannot send more than
    // the reported maximum.
    EditGl->setMaximum(watts);
    EditGl->setEnabled(true);
    BtnSave2->setEnabled(true);
}
