/*
 * Records two channels from another JACK client into a buffer sized at construction. The
 * constructor opens a client without starting a server, registers two input ports and activates;
 * connectFrom patches the source's first two audio outputs to them. JACK's process callback tracks
 * the peak on every cycle. After start it also copies into the buffer until full, publishing the
 * count through an atomic that isDone reads.
 */
#include "JackRecorder.h"
#include <algorithm>
#include <cmath>

JackRecorder::JackRecorder (int samplesToRecord) : buffer (2, samplesToRecord)
{
    buffer.clear();
    jack_status_t status {};
    client = jack_client_open ("harmovia-recorder", JackNoStartServer, &status);
    // With no server the object stays closed: isOpen is false and connectFrom returns false.
    if (client == nullptr)
        return;
    inputs[0] = jack_port_register (client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    inputs[1] = jack_port_register (client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (client, process, this);
    jack_activate (client);
}

JackRecorder::~JackRecorder()
{
    if (client != nullptr)
    {
        jack_deactivate (client);
        jack_client_close (client);
    }
}

double JackRecorder::getSampleRate() const { return client != nullptr ? (double) jack_get_sample_rate (client) : 0.0; }

bool JackRecorder::connectFrom (const juce::String& clientName)
{
    if (client == nullptr)
        return false;
    const char** ports = jack_get_ports (client, ("^" + clientName + ":").toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    int connected = 0;
    for (int i = 0; ports != nullptr && ports[i] != nullptr && i < 2; ++i)
        connected += jack_connect (client, ports[i], jack_port_name (inputs[i])) == 0 ? 1 : 0;
    if (ports != nullptr)
        jack_free (ports);
    // A source with fewer than two audio outputs counts as a failure.
    return connected == 2;
}

// JACK's process thread: copies into the buffer made at construction, no allocation.
int JackRecorder::process (jack_nframes_t frames, void* self)
{
    auto& r = *static_cast<JackRecorder*> (self);
    // The peak starts from the stored one, so it only grows across cycles.
    float peak = r.peakHeard.load();
    for (auto* port : r.inputs)
    {
        const auto* samples = static_cast<const float*> (jack_port_get_buffer (port, frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
            peak = std::max (peak, std::abs (samples[i]));
    }
    r.peakHeard.store (peak);
    if (! r.recording.load())
        return 0;
    // Clamped to the room left: a 256-frame cycle with 100 samples left copies 100.
    const int at = r.recorded.load(), n = juce::jmin ((int) frames, r.buffer.getNumSamples() - at);
    if (n <= 0)
        return 0;
    for (int channel = 0; channel < 2; ++channel)
        r.buffer.copyFrom (channel, at, static_cast<const float*> (jack_port_get_buffer (r.inputs[channel], frames)), n);
    r.recorded.store (at + n);
    return 0;
}
