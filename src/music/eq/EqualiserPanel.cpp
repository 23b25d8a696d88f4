/*
 * Builds the equaliser's button row and band panel, and keeps them in step with an Equaliser.
 * Operator actions go out as calls to toggle, reset, choosePreset and setValue, with a flag saying
 * whether Cbo1 has the focus. The Equaliser's signals come back to set the box, the sliders, their
 * hints and the on/off caption. Each widget set from a signal has its signals blocked meanwhile,
 * so a returning slider value does not call setValue again. buildBandPanel must run before
 * applyLanguage and showState, which both touch bandPanel.
 */
#include "EqualiserPanel.h"

#include "Caption.h"
#include "Equaliser.h"
#include "EqualiserPresets.h"
#include "LangText.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {
// One label whose spacing puts each centre frequency under its slider.
const QString kCaptionRow = QStringLiteral("80   170  310   600  1K   3K   6K   10K   12K   14K");
// The panel's fixed width: the caption row is centred in it, and the sliders follow the captions.
constexpr int kBandPanelWidth = 354;
constexpr int kSliderHeight = 118;
constexpr int kSliderWidth = 24;
// Captions start 2 pixels below the bottom of the sliders.
constexpr int kCaptionTop = kSliderHeight + 2;
const QString kOnCaption = QStringLiteral("禁用"); // has no text id: it is the same in both languages
} // namespace

EqualiserPanel::EqualiserPanel(Equaliser& equaliser, QWidget* parent)
    : QWidget(parent)
    , m_equaliser(equaliser)
{
    setObjectName(QStringLiteral("EqualiserPanel"));
    setAccessibleName(QStringLiteral("均衡器"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    Btnkq = new QPushButton(this);
    Btnkq->setObjectName(QStringLiteral("Btnkq"));
    Cbo1 = new QComboBox(this);
    Cbo1->setObjectName(QStringLiteral("Cbo1"));
    Cbo1->setAccessibleName(QStringLiteral("均衡器预设"));
    for (int i = 0; i < EqualiserPresets::Count; ++i)
        Cbo1->addItem(EqualiserPresets::caption(i));
    // preset() is 1 at start, so the box opens on entry 1 rather than on the custom curve.
    Cbo1->setCurrentIndex(m_equaliser.preset());
    Btn3 = new QPushButton(this);
    Btn3->setObjectName(QStringLiteral("Btn3"));
    row->addWidget(Btnkq);
    row->addWidget(Cbo1, 1);
    row->addWidget(Btn3);
    layout->addLayout(row);

    buildBandPanel();
    layout->addWidget(bandPanel);
    applyLanguage();
    showState(m_equaliser.isOn());

    connect(Btnkq, &QPushButton::clicked, &m_equaliser, &Equaliser::toggle);
    connect(Btn3, &QPushButton::clicked, &m_equaliser, &Equaliser::reset);
    connect(
        Cbo1, &QComboBox::activated, this, [this](int index) { m_equaliser.choosePreset(index, Cbo1->hasFocus()); });
    connect(&m_equaliser, &Equaliser::presetChanged, this, [this](int index) {
        const QSignalBlocker block(Cbo1);
        Cbo1->setCurrentIndex(index);
    });
    connect(&m_equaliser, &Equaliser::valueChanged, this, [this](int band, int value) {
        const QSignalBlocker block(EQ.at(band));
        EQ.at(band)->setValue(value);
    });
    connect(&m_equaliser, &Equaliser::valueStored, this,
        [this](int band, int value) { EQ.at(band)->setToolTip(QString::number(value)); });
    connect(&m_equaliser, &Equaliser::stateChanged, this, &EqualiserPanel::showState);
}

void EqualiserPanel::buildBandPanel()
{
    bandPanel = new QWidget(this);
    bandPanel->setObjectName(QStringLiteral("EqBandPanel"));
    bandPanel->setAccessibleName(QStringLiteral("均衡器频段"));
    captionRow = new QLabel(kCaptionRow, bandPanel);
    captionRow->setObjectName(QStringLiteral("EqCaptions"));
    captionRow->setAccessibleName(QStringLiteral("频段"));
    for (int band = 0; band < Equaliser::BandCount; ++band) {
        auto* slider = new QSlider(Qt::Vertical, bandPanel);
        slider->setObjectName(QStringLiteral("EQ%1").arg(band + 1));
        slider->setProperty("Tag", band + 1);
        slider->setRange(Equaliser::MinValue, Equaliser::MaxValue);
        // The value is set before the valueChanged connection below, so this initial value is not
        // sent back to the Equaliser.
        slider->setValue(m_equaliser.value(band));
        slider->setToolTip(QString::number(m_equaliser.value(band)));
        slider->setTickPosition(QSlider::TicksBothSides);
        // Ticks every 7 give marks at -14, -7, 0, 7 and 14.
        slider->setTickInterval(7);
        connect(slider, &QSlider::valueChanged, this,
            [this, band](int value) { m_equaliser.setValue(band, value, Cbo1->hasFocus()); });
        EQ.at(band) = slider;
    }
    placeSliders();
}

void EqualiserPanel::placeSliders()
{
    const QFontMetrics metrics(captionRow->font());
    const int rowWidth = metrics.horizontalAdvance(kCaptionRow);
    // Centres the caption row; if the text is wider than the panel, it starts at 0 instead.
    const int left = qMax(0, (kBandPanelWidth - rowWidth) / 2);
    captionRow->setGeometry(left, kCaptionTop, rowWidth + 2, metrics.height());
    bandPanel->setFixedSize(kBandPanelWidth, kCaptionTop + metrics.height() + 2);
    // Each slider stands over the middle of its caption, whatever the font.
    int from = 0;
    // Scans kCaptionRow caption by caption: it skips spaces to the caption's start, runs on to its
    // end, and takes left + the width of everything before it + half the caption's width. For band
    // 1, "80" spans 0 to 2, so the slider's centre is half the width of "80" right of left.
    for (int band = 0; band < Equaliser::BandCount; ++band) {
        while (kCaptionRow.at(from) == QLatin1Char(' '))
            ++from;
        int to = from;
        while (to < kCaptionRow.size() && kCaptionRow.at(to) != QLatin1Char(' '))
            ++to;
        const int centre = left + metrics.horizontalAdvance(kCaptionRow.left(from))
            + metrics.horizontalAdvance(kCaptionRow.mid(from, to - from)) / 2;
        EQ.at(band)->setGeometry(centre - kSliderWidth / 2, 0, kSliderWidth, kSliderHeight);
        // Each slider's accessible name is its caption, for example "1K" for EQ5.
        EQ.at(band)->setAccessibleName(kCaptionRow.mid(from, to - from));
        from = to;
    }
}

void EqualiserPanel::applyLanguage()
{
    for (int i = 0; i < EqualiserPresets::Count; ++i)
        Cbo1->setItemText(i, EqualiserPresets::caption(i));
    setCaption(Btn3, GetLangText(10039, QStringLiteral("重置")));
    // The on/off caption is language-dependent when off, so it is redrawn here as well.
    showState(m_equaliser.isOn());
}

void EqualiserPanel::showState(bool on)
{
    // When on, the button reads kOnCaption in either language; when off, it reads text 10038.
    setCaption(Btnkq, on ? kOnCaption : GetLangText(10038, QStringLiteral("开启")));
    // Off, the page's upper part is too short to show the bands; hiding them keeps the layout from
    // squeezing the sliders into what is left.
    bandPanel->setVisible(on);
}
