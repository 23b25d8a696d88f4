#include "SpectrumPanel.h"

#include "GaugePaintBox.h"

namespace {
constexpr int kBoxLeft = 3;
constexpr int kBoxTop = 5;
} // namespace

SpectrumPanel::SpectrumPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("SpectrumPanel"));
    setAccessibleName(QStringLiteral("频谱显示"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgb(SpectrumDisplay::BackgroundColour));
    setPalette(colours);
    setFixedSize(SpectrumDisplay::Width + 2 * kBoxLeft, SpectrumDisplay::Height + 2 * kBoxTop);
    m_box = new GaugePaintBox(this);
    m_box->setGeometry(kBoxLeft, kBoxTop, SpectrumDisplay::Width, SpectrumDisplay::Height);
}

void SpectrumPanel::CreateBasicImage(const QImage& picture)
{
    m_display.CreateBasicImage(picture);
    m_box->resize(m_display.background().size());
}

void SpectrumPanel::ShowBackground()
{
    if (!m_display.isReady())
        return;
    // Every idle tick asks for it; only a change of picture needs a repaint.
    if (m_box->image() != &m_display.background())
        m_box->showImage(&m_display.background());
}

void SpectrumPanel::DisplayFFTBand(const TBandOut& levels)
{
    if (!m_display.isReady())
        return;
    const QImage& frame = m_display.DisplayFFTBand(levels);
    // Only the rows that moved are painted again; after the background it is the whole frame.
    if (m_box->image() == &frame)
        m_box->update(m_display.changedArea());
    else
        m_box->showImage(&frame);
}

void SpectrumPanel::freeImages()
{
    m_box->showImage(nullptr);
    m_display.freeImages();
}
