#pragma once

// One band of the parametric equaliser: a peaking biquad (the audio-EQ cookbook form) on interleaved
// stereo float samples. A gain of 0 dB passes the sound unchanged and costs nothing.
class PeakingFilter
{
public:
    // centre in Hz, bandwidth in semitones, gain in dB, for samples at sampleRate.
    void setParameters(float centre, float bandwidth, float gain, float sampleRate);
    float centre() const { return m_centre; }
    float bandwidth() const { return m_bandwidth; }
    float gain() const { return m_gain; }

    void process(float* stereo, int frames);
    void reset();

private:
    float m_centre = 1000;
    float m_bandwidth = 12;
    float m_gain = 0;
    bool m_bypass = true;
    // Direct form I: the feedback path is a single multiply-add per sample, which keeps the cascade of
    // ten bands cheaper than the decoder.
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_state[8] = {}; // per channel: x[n-1], x[n-2], y[n-1], y[n-2]
};
