/*
 * Builds the modal countdown shown before the transmitter goes off: a label, a cancel button and a
 * one-second timer that starts in the constructor. Each timeout lowers m_counter and redraws the
 * label, and the timeout after it reaches 0 sets m_proceed and accepts. The cancel button, Escape
 * and the close box all end in reject(), which stops the timer and leaves m_proceed false.
 */
#include "CountdownDialog.h"

#include "LangText.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
// Text 10305 is the song rename dialog's "歌曲名不能为空!" as well, and a language section holds one text
// per id: the countdown has an id of its own so that it never reads "9The title must not be empty!".
QString countdownText(int seconds)
{
    return QString::number(seconds) + GetLangText(10617, QStringLiteral("秒后无取消操作将关闭发射机！"));
}
} // namespace

CountdownDialog::CountdownDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CountdownDialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(353, 153);
    move(440, 302);
    setWindowTitle(GetLangText(10071, QStringLiteral("询问")));
    setAccessibleName(windowTitle());

    // The label shows StartCount before the first timeout arrives.
    m_lblTime = new QLabel(countdownText(StartCount), this);
    m_lblTime->setObjectName(QStringLiteral("lblTime"));
    m_lblTime->setAccessibleName(QStringLiteral("倒计时"));
    QFont font;
    font.setFamilies({ QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("WenQuanYi Micro Hei") });
    font.setPixelSize(19);
    m_lblTime->setFont(font);
    m_lblTime->setWordWrap(true);
    m_lblTime->setGeometry(29, 50, 303, 45);

    m_cancel = new QPushButton(GetLangText(10218, QStringLiteral("取消")), this);
    m_cancel->setObjectName(QStringLiteral("FrmCloseIng"));
    m_cancel->setAccessibleName(m_cancel->text());
    m_cancel->setGeometry(251, 110, 84, 28);
    connect(m_cancel, &QPushButton::clicked, this, &CountdownDialog::FrmCloseIngClick);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CountdownDialog::Timer1Timer);
    m_timer->start();
}

void CountdownDialog::Timer1Timer()
{
    // The check comes before the decrement, so 0 stays on screen for a whole interval: starting at
    // 10, the eleventh timeout accepts, about 11 s after creation.
    if (m_counter <= 0) {
        m_timer->stop();
        m_proceed = true;
        accept();
        return;
    }
    --m_counter;
    m_lblTime->setText(countdownText(m_counter));
}

void CountdownDialog::FrmCloseIngClick()
{
    reject();
}

void CountdownDialog::reject()
{
    // The timer is stopped first so that a later timeout cannot accept and set m_proceed after the
    // operator has cancelled.
    m_timer->stop();
    m_proceed = false;
    QDialog::reject();
}
