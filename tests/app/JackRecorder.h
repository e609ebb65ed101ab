#pragma once
// A JACK client that records what another client sends from its output ports (left and right),
// the way a recording application patched to it would.

#include <juce_audio_basics/juce_audio_basics.h>
#include <jack/jack.h>
#include <atomic>

class JackRecorder
{
public:
    explicit JackRecorder (int samplesToRecord);
    ~JackRecorder();

    bool isOpen() const { return client != nullptr; }
    double getSampleRate() const;
    /** Connects the first two audio output ports of the client with this name; false if it has none. */
    bool connectFrom (const juce::String& clientName);
    /** Records from now until the buffer is full. */
    void start() { recorded.store (0); recording.store (true); }
    bool isDone() const { return recorded.load() >= buffer.getNumSamples(); }
    /** The largest sample heard since the client started, recording or not. */
    float getPeakHeard() const { return peakHeard.load(); }
    const juce::AudioBuffer<float>& getRecording() const { return buffer; }

private:
    static int process (jack_nframes_t frames, void* self);

    jack_client_t* client = nullptr;
    jack_port_t* inputs[2] {};
    juce::AudioBuffer<float> buffer;
    std::atomic<int> recorded { 0 };
    std::atomic<bool> recording { false };
    std::atomic<float> peakHeard { 0.0f };
};
