#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// The countdown before the schedule switches the transmitter off: ten seconds to cancel, counted by a
// 1000 ms timer that starts when the dialog is created. It closes itself one second after showing 0
// (about 11 s after opening) with proceeded() true; "取消", Escape or closing the window leave it false.
class CountdownDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int StartCount = 10;

    explicit CountdownDialog(QWidget* parent = nullptr);

    bool proceeded() const { return m_proceed; }
    int counter() const { return m_counter; }

public slots:
    void Timer1Timer();
    void FrmCloseIngClick();

protected:
    void reject() override;

private:
    QLabel* m_lblTime;
    QPushButton* m_cancel;
    QTimer* m_timer;
    int m_counter = StartCount;
    bool m_proceed = false;
};
