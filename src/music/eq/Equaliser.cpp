#include "Equaliser.h"

#include "EqualiserPresets.h"

#include <QStringList>

Equaliser::Equaliser(QObject* parent)
    : QObject(parent)
{
}

bool Equaliser::isOn() const
{
    return m_engine && (m_engine->SoundEffects() & EqualiserBit) != 0;
}

void Equaliser::setValue(int band, int value, bool presetBoxFocused)
{
    if (band < 0 || band >= BandCount)
        return;
    value = qBound(MinValue, value, MaxValue);
    if (m_values[band] == value)
        return;
    m_values[band] = value;
    emit valueChanged(band, value);
    bandChange(band, value, presetBoxFocused);
}

void Equaliser::bandChange(int band, int value, bool presetBoxFocused)
{
    m_gains[band] = float(value);
    if (m_engine)
        m_engine->SetEQGains(m_gains);
    // A preset being picked moves the sliders while the box has the focus: that is not the user's curve.
    if (presetBoxFocused)
        return;
    // When Setting.ini cannot be written the operator has been told; the sliders and the engine keep the
    // new value, and the box must not switch to "自定义", which would read back the old curve.
    if (!EqualiserPresets::writeCustomCurve(curveText()))
        return;
    if (m_preset != EqualiserPresets::Custom)
        choosePreset(EqualiserPresets::Custom, false);
    emit valueStored(band, value);
}

void Equaliser::choosePreset(int index, bool presetBoxFocused)
{
    if (index < 0 || index >= EqualiserPresets::Count)
        return;
    showPreset(index);
    applyCurve(
        index == EqualiserPresets::Custom ? EqualiserPresets::readCustomCurve() : EqualiserPresets::values(index),
        presetBoxFocused);
}

void Equaliser::applyCurve(const QString& text, bool presetBoxFocused)
{
    // Items past the tenth are ignored, missing ones leave their band alone, and an item that is not a
    // whole number counts as 0.
    const QStringList items = text.split(QLatin1Char(','));
    for (int band = 0; band < BandCount && band < items.size(); ++band) {
        bool ok = false;
        const int value = items.at(band).trimmed().toInt(&ok);
        setValue(band, ok ? value : 0, presetBoxFocused);
    }
}

void Equaliser::reset()
{
    for (int band = 0; band < BandCount; ++band)
        setValue(band, 0, false);
    // Stored even when no slider moved, so that "自定义" below reads a flat curve, not an old one.
    if (EqualiserPresets::writeCustomCurve(curveText()) && m_preset != EqualiserPresets::Custom)
        choosePreset(EqualiserPresets::Custom, false);
}

void Equaliser::toggle()
{
    if (!m_engine)
        return;
    const quint8 flags = m_engine->SoundEffects();
    const bool on = (flags & EqualiserBit) == 0;
    m_engine->SetSoundEffects(on ? quint8(flags | EqualiserBit) : quint8(flags & ~EqualiserBit));
    emit stateChanged(on);
}

QString Equaliser::curveText() const
{
    QStringList items;
    for (int v : m_values)
        items << QString::number(v);
    return items.join(QLatin1Char(','));
}

void Equaliser::showPreset(int index)
{
    if (m_preset == index)
        return;
    m_preset = index;
    emit presetChanged(index);
}
