// The standalone application sounding through a JACK server: a private server on the dummy
// driver, the application's window playing on it, and a recording client patched to its outputs.
#include "OpenApp.h"
#include "AudioAnalysis.h"
#include "DummyJackServer.h"
#include "JackRecorder.h"
#include "midi/VekMidiInputModule.h"
#include "space/VekSpaceModule.h"
#include <gtest/gtest.h>

namespace
{
    /** Runs the message loop until done(); the timeout only guards against a hang. */
    bool waitFor (std::function<bool()> done, int timeoutMs)
    {
        for (int waited = 0; ! done(); waited += 20)
        {
            if (waited >= timeoutMs)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
        return true;
    }
}

TEST (StandaloneJack, AKeyPlaysTheChordThroughTheServer)
{
    DummyJackServer server;
    ASSERT_TRUE (server.waitUntilReady()) << server.getLog();

    TestSettings settings;
    OpenApp app (*settings.properties);
    auto& devices = app.window->getDeviceManager();
    devices.setCurrentAudioDeviceType ("JACK", true);
    auto* device = devices.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr) << "the application plays on the JACK server";
    EXPECT_EQ (devices.getCurrentAudioDeviceType(), "JACK");
    EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);

    // The musician's keyboard on "Keys" triggers the chord program's chord.
    app.filter().setCurrentProgram (1);
    deliverMessages();
    ASSERT_EQ (app.filter().getProgramName (1), "EDU-C Major Chord");
    auto& group = *static_cast<VekMidiInputGroupModule*> (app.root().getMidiInputGroupModule());
    group.getDeviceManager()->setMidiInputEnabled ("Keys", true);
    group.reloadMidiDeviceDomains();
    OpenApp::set (app.root().getMidiInputModule()->getMidiFromDeviceParameter(), L"Keys");
    OpenApp::set (static_cast<VekSpaceModule*> (app.root().getSpaceModule())->getCellTriggerParameter(), L"Midi Nte");

    const int samples = 1 << 17;
    JackRecorder recorder (samples);
    ASSERT_TRUE (recorder.isOpen());
    ASSERT_TRUE (recorder.connectFrom ("harmovia")) << "the application's two outputs are on the server";

    auto* keys = app.backend->input ("Keys");
    ASSERT_NE (keys, nullptr);
    ASSERT_LT (recorder.getPeakHeard(), 0.01f) << "silence before the key";
    keys->deliver (juce::MidiMessage::noteOn (1, 60, 0.8f));
    ASSERT_TRUE (waitFor ([&] { return recorder.getPeakHeard() > 0.01f; }, 60000)) << "the chord reaches the server";
    recorder.start();
    ASSERT_TRUE (waitFor ([&] { return recorder.isDone(); }, 60000)) << "the server runs the recording client";
    keys->deliver (juce::MidiMessage::noteOff (1, 60));

    const Spectrum spectrum (recorder.getRecording().getReadPointer (0), samples, recorder.getSampleRate());
    const double between = frequencyOfNote (66); // F#4: no tone of the chord and no partial of one
    const double noise = spectrum.peakLevel (between * 0.99, between * 1.01);
    for (int note : { 60, 64, 67 })
    {
        SCOPED_TRACE (note);
        const double expected = frequencyOfNote (note);
        const double lo = expected * std::pow (2.0, -0.3 / 12.0), hi = expected * std::pow (2.0, 0.3 / 12.0);
        EXPECT_NEAR (centsBetween (spectrum.peakFrequency (lo, hi), expected), 0.0, 5.0);
        EXPECT_GT (spectrum.peakLevel (lo, hi), noise + 3.0) << "the chord tone stands out (by 20 times)";
    }
}
