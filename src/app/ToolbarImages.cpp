#include "ToolbarImages.h"

#include <QPainter>
#include <QPixmap>

namespace ToolbarImages {
namespace {
struct Look
{
    QColor colour;
    const char* glyph;
};

Look lookOf(int index)
{
    switch (index) {
    case 0: return {QColor(40, 160, 60), "⇄"};    // connected
    case 1: return {QColor(60, 110, 200), "♪"};   // music page
    case 2: return {QColor(90, 150, 90), "○"};    // unlocked
    case 3: return {QColor(220, 60, 40), "◉"};    // transmitter on
    case 4: return {QColor(60, 120, 200), "✓"};   // apply scheme
    case 5: return {QColor(120, 90, 180), "ID"};  // identification ID
    case 7: return {QColor(40, 130, 170), "▣"};   // save
    case 8: return {QColor(150, 60, 60), "✕"};  // exit
    case 9: return {QColor(200, 130, 30), "▦"};   // device page
    case 10: return {QColor(150, 150, 150), "⇄"}; // not connected
    case 11: return {QColor(190, 120, 30), "●"};  // locked
    case 12: return {QColor(120, 120, 120), "◎"}; // transmitter off
    case 13: return {QColor(50, 140, 140), "A"};  // language
    case 14: return {QColor(70, 100, 160), "≡"};  // operations record
    default: return {QColor(128, 128, 128), ""};
    }
}
} // namespace

QIcon icon(int index)
{
    const Look look = lookOf(index);
    QIcon icon;
    // Drawn for each pixel ratio a screen may have, so a high-density screen gets a sharp picture
    // instead of the 24-pixel one scaled up.
    for (const qreal ratio : { 1.0, 1.5, 2.0, 3.0 }) {
        QPixmap pixmap(QSize(24, 24) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(look.colour);
        p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
        p.setPen(Qt::white);
        QFont font = p.font();
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QString::fromUtf8(look.glyph));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
} // namespace ToolbarImages
