#pragma once

#include <QWidget>

class QImage;

// The spectrum's visible surface. It shows whichever prepared image it was last given and nothing else;
// without one it is transparent, so its panel's colour shows.
class GaugePaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit GaugePaintBox(QWidget* parent = nullptr);

    // image must stay alive (and unmoved) until the next call; nullptr shows nothing.
    void showImage(const QImage* image);
    const QImage* image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* m_image = nullptr;
};
