/*
 * Builds the fixed-size transmitter status panel. Value labels and two level bars sit at fixed
 * positions over a painted background picture. refresh() writes the status fields into them
 * through StatusTexts, and paintEvent() copies the cached picture beneath. The picture is rendered
 * once per device pixel ratio and then only copied, so repaints caused by level-bar changes stay
 * cheap. Captions and units exist only in the picture, so their boxes must line up with the label
 * geometries set in the constructor.
 */
#include "StatusPanel.h"

#include "StatusTexts.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>

namespace {

// The value labels and the level-bar chunk share this blue; the bar style sheet repeats it as
// rgb(0, 36, 225).
const QColor ValueColour(0, 36, 225);
const QColor CaptionColour(70, 80, 100);

QFont pixelFont(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// A caption is drawn left-aligned and vertically centred inside its box, in panel coordinates.
struct Caption
{
    QRect box;
    const char* text;
};

// The captions and units printed on the picture; the value labels sit beside them.
const Caption Captions[] = {
    { { 10, 30, 44, 20 }, "FREQ" },
    { { 134, 30, 40, 20 }, "MHz" },
    { { 186, 30, 48, 20 }, "TEMP" },
    { { 10, 52, 44, 20 }, "FWD" },
    { { 118, 52, 20, 20 }, "W" },
    { { 186, 52, 48, 20 }, "REF" },
    { { 298, 52, 20, 20 }, "W" },
    { { 10, 74, 44, 20 }, "VOL" },
    { { 96, 74, 36, 20 }, "PRE" },
    { { 186, 74, 48, 20 }, "MODE" },
    { { 10, 96, 52, 20 }, "LOAD A" },
    { { 186, 96, 52, 20 }, "LOAD B" },
    { { 10, 116, 26, 16 }, "PLL" },
    { { 58, 116, 20, 16 }, "TX" },
    { { 100, 116, 28, 16 }, "RDS" },
    { { 176, 112, 12, 11 }, "L" },
    { { 176, 122, 12, 11 }, "R" },
};

} // namespace

StatusPanel::StatusPanel(QWidget* parent)
    : QWidget(parent)
{
    // Each label box sits beside its caption in Captions. For example, the frequency value spans x
    // 56..132, between "FREQ" (10..54) and "MHz" (from 134).
    setFixedSize(354, 135);
    setAccessibleName(QStringLiteral("发射机状态"));
    const QFont cambria = pixelFont(QStringLiteral("Cambria"), 16);
    const QFont small = pixelFont(QStringLiteral("Cambria"), 12);
    const QFont arial = pixelFont(QStringLiteral("Arial"), 16);

    m_macName = addLabel("LblMacName", QStringLiteral("型号"), { 10, 4, 170, 20 }, cambria);
    m_ver = addLabel(
        "LblVer", QStringLiteral("硬件代码"), { 226, 4, 120, 20 }, cambria, Qt::AlignRight | Qt::AlignVCenter);
    m_freq = addLabel("lblFreq", QStringLiteral("频率"), { 56, 30, 76, 20 }, cambria);
    m_temp = addLabel("LblTemp", QStringLiteral("温度"), { 236, 30, 80, 20 }, cambria);
    m_fwd = addLabel("LblFWD", QStringLiteral("正向功率"), { 56, 52, 60, 20 }, cambria);
    m_ref = addLabel("lblRef", QStringLiteral("反射功率"), { 236, 52, 60, 20 }, cambria);
    m_sound = addLabel("LblSound", QStringLiteral("音量"), { 56, 74, 36, 20 }, cambria);
    m_us = addLabel("LblUs", QStringLiteral("预加重"), { 132, 74, 52, 20 }, cambria);
    m_mix = addLabel("LblMix", QStringLiteral("声道模式"), { 236, 74, 100, 20 }, cambria);
    m_loadA = addLabel("LblLoadA", QStringLiteral("负载A"), { 64, 96, 110, 20 }, arial);
    m_loadB = addLabel("LblLoadB", QStringLiteral("负载B"), { 240, 96, 106, 20 }, arial);
    m_pll = addLabel("LblPll", QStringLiteral("PLL"), { 36, 116, 18, 16 }, small);
    m_tx = addLabel("LblTx", QStringLiteral("TX"), { 78, 116, 18, 16 }, small);
    m_rds = addLabel("LblRDS", QStringLiteral("RDS"), { 128, 116, 18, 16 }, small);
    m_uvl = addBar("PUVL", QStringLiteral("左声道电平"), { 190, 114, 156, 8 });
    m_uvr = addBar("PUVR", QStringLiteral("右声道电平"), { 190, 124, 156, 8 });
}

QLabel* StatusPanel::addLabel(
    const char* name, const QString& role, const QRect& box, const QFont& font, Qt::Alignment alignment)
{
    // The label is a child of the panel; only its text colour is changed from the default palette.
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(role);
    label->setGeometry(box);
    label->setFont(font);
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ValueColour);
    label->setPalette(palette);
    return label;
}

QProgressBar* StatusPanel::addBar(const char* name, const QString& role, const QRect& box)
{
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QLatin1String(name));
    bar->setAccessibleName(role);
    bar->setGeometry(box);
    // Levels are percentages, and refresh clamps them to this 0..100 range.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #8a9ab8; background: #eef2fa; }"
                                      "QProgressBar::chunk { background: rgb(0, 36, 225); }"));
    return bar;
}

void StatusPanel::refresh(const TTransmitterStatus& status)
{
    m_temp->setText(StatusTexts::temperature(status.Temperature));
    m_ref->setText(StatusTexts::power(status.ReflectedPower));
    m_fwd->setText(StatusTexts::power(status.ForwardPower));
    m_freq->setText(StatusTexts::frequency(status.Frequency));
    // Out-of-range levels are clamped, so 130 shows as a full bar and -5 as an empty one.
    setLevel(m_uvl, qBound(0, status.LevelLeft, 100));
    setLevel(m_uvr, qBound(0, status.LevelRight, 100));
    m_sound->setText(QString::number(status.TxVolume));
    m_us->setText(StatusTexts::preEmphasis(status.PreEmphasis));
    // When StatusTexts gives no text for a mode or load code, the label keeps its previous text
    // instead of being cleared.
    if (const auto mode = StatusTexts::stereoMode(status.StereoMode))
        m_mix->setText(*mode);
    m_pll->setText(StatusTexts::flag(status.PllState));
    m_tx->setText(StatusTexts::flag(status.TxState));
    m_rds->setText(StatusTexts::flag(status.RdsState));
    if (const auto load = StatusTexts::load(status.LoadA))
        m_loadA->setText(*load);
    if (const auto load = StatusTexts::load(status.LoadB))
        m_loadB->setText(*load);
    m_macName->setText(status.MachineName);
    m_ver->setText(status.VersionCode);
}

void StatusPanel::setLevel(QProgressBar* bar, int value)
{
    // An unchanged value returns early, so a steady level causes no repaint.
    if (bar->value() == value)
        return;
    // A level bar paints itself at once, on its own, at every new value; with its updates held back for
    // the change it is drawn in the next paint, together with the labels that changed at the same poll.
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

void StatusPanel::paintEvent(QPaintEvent*)
{
    // Every change of a level bar repaints the panel beneath it; the picture itself never changes, so it
    // is drawn once (again only on a screen of another pixel density) and copied.
    const qreal ratio = devicePixelRatioF();
    // A null pixmap marks the first paint; the picture is also rebuilt after a move to a screen
    // with another pixel ratio.
    if (m_picture.isNull() || m_picture.devicePixelRatio() != ratio)
        m_picture = drawPicture(ratio);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

QPixmap StatusPanel::drawPicture(qreal pixelRatio) const
{
    // The pixmap is sized in device pixels, 708 × 270 at ratio 2, and then given that ratio so it
    // draws at 354 × 135 logical pixels.
    QPixmap picture(size() * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased one-pixel frame inside the widget, so no half of
    // it is cut off at the edges.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient body(0, 0, 0, height());
    body.setColorAt(0, QColor(246, 249, 255));
    body.setColorAt(1, QColor(214, 224, 242));
    painter.setPen(QColor(140, 156, 190));
    painter.setBrush(body);
    painter.drawRoundedRect(frame, 6, 6);

    QLinearGradient header(0, 2, 0, 26);
    header.setColorAt(0, QColor(220, 230, 250));
    header.setColorAt(1, QColor(196, 210, 238));
    painter.setPen(Qt::NoPen);
    painter.setBrush(header);
    painter.drawRoundedRect(QRectF(3, 2, width() - 6, 24), 4, 4);

    painter.setPen(QColor(180, 192, 216));
    // Separators run one pixel above each caption row at y 50, 72, 94 and 116, and a vertical
    // divider at x 180 splits the two columns.
    for (int y : { 50, 72, 94, 116 })
        painter.drawLine(8, y - 1, width() - 8, y - 1);
    painter.drawLine(180, 30, 180, 112);

    painter.setPen(CaptionColour);
    painter.setFont(pixelFont(QStringLiteral("Arial"), 11));
    for (const Caption& caption : Captions)
        painter.drawText(caption.box, Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(caption.text));
    return picture;
}
