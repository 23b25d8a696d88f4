#pragma once

#include <QDialog>

class QLabel;
class QTimer;

// The start-up picture with four progress texts; it closes itself after about two seconds.
// Its creation also reads the first settings: program paths, language and title.
class SplashScreen : public QDialog
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    QLabel* LblTitle = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Timer1Timer();

    QPixmap m_picture;
    int m_steps = 0;
};
