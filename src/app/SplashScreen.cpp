/*
 * Shows the start-up dialog. The picture is Splash.jpg from the program folder when that file
 * loads, and otherwise one drawn here, stretched over the fixed 589 by 374 window. Building the
 * dialog also reads the language flag and the application title from the settings. Once the dialog
 * is shown, a half-second timer moves the label through three more texts and accepts the dialog at
 * the fourth tick, which ends the caller's exec.
 */
#include "SplashScreen.h"

#include "Globals.h"
#include "LangText.h"
#include "Settings.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
// Drawn at the screen's pixel ratio, so that a high-density screen shows it sharp.
QPixmap builtInPicture(qreal pixelRatio)
{
    // The logical size is 589 by 374. At ratio 2 the pixmap has 1178 by 748 pixels, and setting
    // the ratio keeps the painting below in logical coordinates.
    QPixmap pixmap(QSize(589, 374) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    QPainter p(&pixmap);
    QLinearGradient sky(0, 0, 0, 374);
    sky.setColorAt(0, QColor(18, 52, 120));
    sky.setColorAt(1, QColor(40, 120, 200));
    p.fillRect(QRect(0, 0, 589, 374), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 90), 3));
    const QPointF mast(120, 250);
    // Draws four arcs of radius 40, 80, 120 and 160 around the mast top, each from 30 to 150
    // degrees, since Qt counts angles in sixteenths of a degree.
    for (int r = 40; r <= 160; r += 40)
        p.drawArc(QRectF(mast.x() - r, mast.y() - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
    p.setPen(QPen(Qt::white, 4));
    p.drawLine(mast, QPointF(mast.x() - 30, 340));
    p.drawLine(mast, QPointF(mast.x() + 30, 340));
    QFont font = p.font();
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    // AppTitleText is read when drawing, so it must already hold the title; the constructor sets
    // it before calling here.
    p.drawText(QRect(200, 120, 370, 80), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, AppTitleText);
    return pixmap;
}
} // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::SplashScreen)
{
    setObjectName("SplashScreen");
    setAccessibleName("启动画面");
    setFixedSize(589, 374);
    setWindowOpacity(245.0 / 255.0);

    setLanguageFlag(readLanguageFlag());
    // Set before the picture is made, because the built-in picture prints this title.
    AppTitleText = ReadSetting({}, "Main", "AppTitle", "Quenlo射频公共广播管理系统");
    QApplication::setApplicationDisplayName(AppTitleText);
    setWindowTitle(AppTitleText);

    const QString splashFile = SystemInfomation.ExeDir + "Splash.jpg";
    // A missing or unreadable file falls back to the drawn picture.
    if (!QFile::exists(splashFile) || !m_picture.load(splashFile))
        m_picture = builtInPicture(devicePixelRatioF());

    LblTitle = new QLabel(this);
    LblTitle->setObjectName("LblTitle");
    LblTitle->setAccessibleName("启动进度");
    QFont font("宋体");
    font.setPixelSize(13);
    LblTitle->setFont(font);
    LblTitle->setStyleSheet("color: white; background: transparent;");
    // The label sits in the bottom 26 pixels, 12 pixels in from each side of the fixed size.
    LblTitle->setGeometry(12, height() - 26, width() - 24, 20);
    LblTitle->setText(GetLangText(10091, "4/1正在启动系统..."));

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &SplashScreen::Timer1Timer);

    // Centred on the primary screen; with no screen the dialog keeps Qt's placement.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void SplashScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Starting the timer only on show makes the texts run from the moment the dialog is visible.
    Timer1->start();
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_picture);
}

void SplashScreen::Timer1Timer()
{
    // The timer is stopped and restarted each tick. Ticks 1 to 3 change the text and tick 4
    // accepts, about two seconds after the dialog is shown.
    Timer1->stop();
    ++m_steps;
    switch (m_steps) {
    case 1: LblTitle->setText(GetLangText(10092, "4/2正在加载系统参数...")); break;
    case 2: LblTitle->setText(GetLangText(10093, "4/3正在检测系统环璋...")); break;
    case 3: LblTitle->setText(GetLangText(10094, "4/4正在准备进入系统...")); break;
    case 4: accept(); break;
    default: break;
    }
    Timer1->start();
}
