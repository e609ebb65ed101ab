#pragma once
// The root module (id 2), the engine's composition root: builds the fixed tree of child modules,
// owns the six cables between them and runs the children in a fixed order for every audio block.
// Whatever hosts the engine (the plug-in's processor) makes a container, attaches itself as the
// container's VekHost and hands the root to it; nothing in the engine knows the host's type.

#include "modules/VekModule.h"

class VekProgramModule;
class VekTransportModule;
class VekMidiInputModule;
class VekCaptureModule;

class VekHarmoviaModule : public VekModule
{
public:
    static constexpr int moduleId = 2;
    enum ChildId
    {
        ProgramModuleId = 1000,
        TransportModuleId = 2000,
        MidiInputGroupId = 3000,
        MidiInputModuleId = 300100,
        MidiOutputGroupId = 3100,
        MidiOutputModuleId = 310100,
        SynthModuleId = 8000,
        HelpModuleId = 9000,
        SpaceModuleId = 10000,
        CaptureModuleId = 11000
    };

    explicit VekHarmoviaModule (VekModuleContainer* container);
    ~VekHarmoviaModule() override;

    void initialize() override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void loadFactoryPresets() override;
    juce::String getName() const override { return "harmovia"; }
    int getFxId() const override { return 0x514C3032; } // 'QL02'

    std::shared_ptr<juce::XmlElement> convertXmlFrom (std::shared_ptr<juce::XmlElement> document, const juce::String& kind) override;
    void processInternal (int numSamples) override;
    void processBlockInternal (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, bool flag, juce::MidiBuffer& midi) override;

    virtual VekModule* getTransportModule() const { return container->getModule (TransportModuleId); }
    virtual VekProgramModule* getProgramModule() const;
    virtual VekModule* getMidiInputGroupModule() const { return container->getModule (MidiInputGroupId); }
    virtual VekModule* getMidiOutputGroupModule() const { return container->getModule (MidiOutputGroupId); }
    virtual VekModule* getSynthModule() const { return container->getModule (SynthModuleId); }
    virtual VekModule* getHelpModule() const { return container->getModule (HelpModuleId); }
    virtual VekModule* getSpaceModule() const { return container->getModule (SpaceModuleId); }
    VekCaptureModule* getCaptureModule() const;
    virtual void setupMidiFiles();
    /** The MIDI input module (child 0 of the input group), or null. */
    VekMidiInputModule* getMidiInputModule() const;

    VekMidiKeyboardCable& getKeyboardCable() { return keyboardCable; }
    VekMidiCable& getHostMidiCable() { return hostMidiCable; }
    VekMidiCable& getMidiCableA() { return midiCableA; }
    VekMidiCable& getMidiCableB() { return midiCableB; }
    VekMidiCable& getMidiCableC() { return midiCableC; }
    VekAudioCable& getAudioCable() { return audioCable; }

protected:
    /** Creates the child modules in their fixed order; the children still need initialize(). */
    virtual void createChildModules();
    /** The module at the space module's id (tests put a stand-in there). */
    virtual VekModule* createSpaceModule();
    virtual void afterBlock (int numSamples);
    VekTransportModule* getTransport() const;

private:
    void wirePins (bool connect);

    std::shared_ptr<const juce::XmlElement> factoryBankDocument; // shared while any instance holds it
    VekMidiKeyboardCable keyboardCable { new juce::MidiKeyboardState(), true };
    VekMidiCable hostMidiCable { new juce::MidiBuffer(), true };
    VekMidiCable midiCableA { new juce::MidiBuffer(), true };
    VekMidiCable midiCableB { new juce::MidiBuffer(), true };
    VekMidiCable midiCableC { new juce::MidiBuffer(), true };
    VekAudioCable audioCable { new juce::AudioBuffer<float> (2, 512), true };
};
