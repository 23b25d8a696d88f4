#pragma once

#include "TransmitterStatus.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QProgressBar;

// The transmitter status panel of the music page: a 354 × 135 picture with value labels over it.
// It shows the fields only when refresh() is called (on every poll of the main timer), so the reply to
// one poll shows at the next.
class StatusPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPanel(QWidget* parent = nullptr);

    void refresh(const TTransmitterStatus& status);

    QSize sizeHint() const override { return { 354, 135 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* addLabel(const char* name, const QString& role, const QRect& box, const QFont& font,
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    QProgressBar* addBar(const char* name, const QString& role, const QRect& box);
    static void setLevel(QProgressBar* bar, int value);
    QPixmap drawPicture(qreal pixelRatio) const;

    QPixmap m_picture;

    QLabel* m_macName;
    QLabel* m_ver;
    QLabel* m_freq;
    QLabel* m_temp;
    QLabel* m_fwd;
    QLabel* m_ref;
    QLabel* m_sound;
    QLabel* m_us;
    QLabel* m_mix;
    QLabel* m_loadA;
    QLabel* m_loadB;
    QLabel* m_pll;
    QLabel* m_tx;
    QLabel* m_rds;
    QProgressBar* m_uvl;
    QProgressBar* m_uvr;
};
