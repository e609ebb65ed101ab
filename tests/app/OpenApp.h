#pragma once
// The standalone application's main window opened in the test process, over its own settings
// file and the fake MIDI device backend. Quitting only counts: the test run goes on.

#include "app/standalone/VekAppWindow.h"
#include "instrument/VekHarmoviaModule.h"
#include "midi/FakeMidiBackend.h"
#include "plugin/VekFilter.h"
#include "TestSupport.h"
#include <jack/jack.h>

/** A settings file of the test's own (never the user's ~/.config). */
struct TestSettings
{
    TestSettings() { reopen(); }
    /** Saves and reads the file again, as the next start of the application would. */
    void reopen()
    {
        if (properties != nullptr)
            properties->saveIfNeeded();
        properties = std::make_unique<juce::PropertiesFile> (file.getFile(), juce::PropertiesFile::Options());
    }
    juce::TemporaryFile file { ".settings" };
    std::unique_ptr<juce::PropertiesFile> properties;
};

struct OpenApp
{
    explicit OpenApp (juce::PropertySet& settings)
        : previousWrapper (juce::PluginHostType::jucePlugInClientCurrentWrapperType),
          backend (std::make_shared<FakeMidiBackend>())
    {
        backend->inputNames = { "Keys" };
        backend->outputNames = { "Synth" };
        VekMidiDeviceBackend::setDefault (backend);
        // JUCE asks for a JACK server at start; without one libjack's complaints would fill the log.
        jack_set_error_function ([] (const char*) {});
        jack_set_info_function ([] (const char*) {});
        window = std::make_unique<VekAppWindow> ("harmovia", juce::Colours::black, &settings, [this] { ++quits; });
        deliverMessages();
    }
    ~OpenApp()
    {
        window.reset();
        deliverMessages();
        VekMidiDeviceBackend::setDefault (nullptr);
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = previousWrapper;
    }

    VekFilter& filter() { return *window->getFilter(); }
    VekHarmoviaModule& root() { return *static_cast<VekHarmoviaModule*> (filter().getContainer()->getRootModule()); }

    /** Sets a parameter to the value with this short text, as the editor would. */
    static void set (VekParameter* p, const wchar_t* display)
    {
        p->setValue (p->getDomain()->getByDisplayValue (display), VekMessage::buildContext (FromEditor, ReasonNone), false, true);
        deliverMessages();
    }

    juce::AudioProcessor::WrapperType previousWrapper;
    std::shared_ptr<FakeMidiBackend> backend;
    std::unique_ptr<VekAppWindow> window;
    int quits = 0;
};
