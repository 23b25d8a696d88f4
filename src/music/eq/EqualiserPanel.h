#pragma once

#include <QWidget>

#include <array>

class Equaliser;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

// The equaliser controls of the music page: the on/off button Btnkq, the preset box Cbo1 and the reset
// button Btn3 in one row, and below them the band panel with the sliders EQ1 ... EQ10 and their caption
// row. The panel is a view of an Equaliser: it forwards the operator's actions and follows its signals.
class EqualiserPanel : public QWidget
{
    Q_OBJECT

public:
    explicit EqualiserPanel(Equaliser& equaliser, QWidget* parent = nullptr);

    QPushButton* Btnkq = nullptr;
    QComboBox* Cbo1 = nullptr;
    QPushButton* Btn3 = nullptr;
    QWidget* bandPanel = nullptr;
    std::array<QSlider*, 10> EQ {};
    QLabel* captionRow = nullptr;

    // Captions of the buttons and the preset entries (replaced in place) in the active language.
    void applyLanguage();

private:
    void buildBandPanel();
    void placeSliders();
    void showState(bool on);

    Equaliser& m_equaliser;
};
