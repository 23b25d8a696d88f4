#pragma once

#include "AudioEngine.h"

#include <QObject>

#include <array>

// The equaliser's state behind the ten band sliders, the preset box and the on/off button. The slider
// values are the gains in dB handed to the engine; a slider move made while the preset box does not
// have the keyboard focus is the user's own curve and is stored as the custom preset. The widgets only
// forward the operator's actions and follow the signals. While it has no engine the gains are kept and
// the on/off button does nothing.
class Equaliser : public QObject
{
    Q_OBJECT

public:
    static constexpr int BandCount = 10;
    static constexpr int MinValue = -14;
    static constexpr int MaxValue = 14;
    // Bit of the engine's SoundEffects that is the equaliser's on/off state.
    static constexpr quint8 EqualiserBit = seEqualizer;

    explicit Equaliser(QObject* parent = nullptr);

    // The engine the gains and the on/off bit go to; nullptr while there is none. The gains reach a new
    // engine with the next band change.
    void setEngine(AudioEngine* engine) { m_engine = engine; }

    int value(int band) const { return m_values.at(band); }
    const TEQGains& gains() const { return m_gains; }
    // The entry the preset box shows; 1 at start.
    int preset() const { return m_preset; }
    bool isOn() const;

    // A band slider asks for a new value (clamped to -14 ... +14; no change, nothing happens).
    // presetBoxFocused: whether the preset box has the keyboard focus at this moment.
    void setValue(int band, int value, bool presetBoxFocused);
    // The preset box shows entry index (0 ... 14) and its values are applied to the sliders.
    void choosePreset(int index, bool presetBoxFocused);
    // "重置": all bands to 0, the custom curve stored flat, the box on "自定义".
    void reset();
    // Btnkq: the engine's equaliser bit is flipped; its state, not any caption, decides the direction.
    void toggle();

    // Ten integers as comma-separated text, the form of the stored custom curve.
    QString curveText() const;

signals:
    // A slider must show this value (emitted for every change, whoever made it).
    void valueChanged(int band, int value);
    // A band change was stored as the custom curve: the slider's hint shows the value.
    void valueStored(int band, int value);
    void presetChanged(int index);
    void stateChanged(bool on);

private:
    void bandChange(int band, int value, bool presetBoxFocused);
    void applyCurve(const QString& text, bool presetBoxFocused);
    void showPreset(int index);

    std::array<int, BandCount> m_values {};
    TEQGains m_gains {};
    int m_preset = 1;
    AudioEngine* m_engine = nullptr;
};
