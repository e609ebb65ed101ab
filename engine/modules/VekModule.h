#pragma once
// The base of every processing module. A module owns its parameter sets (global, one per
// program, signals), its pins and its child modules; it answers the program, XML and state
// calls and listens to its own parameters.
//
// Threads: process/processBlock run on the audio thread only; prepareToPlay/releaseResources
// on the host's thread while no block runs; handleMessage on the message thread, where code
// that changes what the audio thread reads takes getCallbackLock() first.

#include "base/VekMessage.h"
#include "base/VekRouting.h"
#include "VekModuleContainer.h"
#include "params/VekPropertySet.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <atomic>
#include <memory>

class VekModule : public VekMessageSink
{
public:
    static constexpr int numPrograms = 128;

    VekModule (VekModuleContainer* container, int id, const std::wstring& tag = {});
    ~VekModule() override;

    void messageSinkCallback (void* source, int context, int timeStamp) override;
    virtual VekModuleContainer* getContainer() const { return container; }
    virtual int getId() const { return id; }
    virtual void setId (int newId) { id = newId; }
    virtual std::wstring getTag() const { return tag; }
    virtual void initialize();
    virtual VekParameterSet* getGlobalParameterSet() const { return globalSet; }
    virtual const std::array<VekParameterSet*, numPrograms>& getProgramParameterSets() const { return programSets; }
    virtual void setCurrentProgramIndex (int index);
    virtual int getCurrentProgramIndex() const { return currentProgramIndex; }
    virtual VekLinkParameterSet* getCurrentProgramLinkParameterSet() const { return currentProgramLinkSet; }
    virtual void onProgramChanged() {}
    virtual juce::XmlElement* getXml (bool programOnly, int programIndex);
    virtual void setFromXml (const juce::XmlElement* element, bool programOnly, int programIndex, bool notify);
    virtual juce::XmlElement* getGlobalsXml();
    virtual void setGlobalsFromXml (const juce::XmlElement* element, bool notify);
    virtual juce::XmlElement* getProgramsXml();
    virtual juce::XmlElement* getProgramXml (int programIndex);
    virtual void setProgramsFromXml (const juce::XmlElement* element, bool notify);
    virtual void setProgramFromXml (const juce::XmlElement* element, bool notify);
    virtual void setProgramFromXml (int programIndex, const juce::XmlElement* element, bool notify);
    virtual juce::XmlElement* getExtendedXml (bool programOnly, int programIndex);
    virtual void setFromExtendedXml (const juce::XmlElement* element, bool programOnly, int programIndex, bool notify);
    virtual void refreshParameters();
    virtual void refreshLinks();
    virtual void refreshDomains();
    virtual void addMessageSinkDeep (VekMessageSink* sink, bool parametersOnly);
    virtual void removeMessageSinkDeep (VekMessageSink* sink, bool parametersOnly);
    virtual void setIsSuspended (bool suspended);
    virtual void prepareToPlay (double sampleRate, int blockSize);
    virtual void releaseResources();
    virtual void process (int numSamples);
    virtual void processBlock (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, bool flag, juce::MidiBuffer& midi);
    virtual const std::vector<VekModule*>& getChildModules() const { return childModules; }
    virtual int getCurrentChildModuleIndex() const { return currentChildIndex; }
    virtual void setCurrentChildModule (int index);
    virtual VekModule* getCurrentChildModule() const;
    virtual VekLinkParameterSet* getCurrentChildGlobalLinkParameterSet() const { return currentChildGlobalLinkSet; }
    virtual VekLinkParameterSet* getCurrentChildCurrentProgramLinkParameterSet() const { return currentChildProgramLinkSet; }
    virtual VekGeneralDomainSet* getGeneralDomainSet() const { return container->getGeneralDomainSet(); }
    virtual const std::vector<VekPinBase*>& getPins() const { return pins; }
    virtual bool getIsInitialized() const { return isInitialized; }
    virtual void setIsInitialized (bool b) { isInitialized = b; }
    virtual VekParameterSet* getSignalSet() const { return signalSet; }
    virtual void clearInputs();
    virtual void clearOutputs();
    virtual void setBankData (const void* data, int size);
    virtual void getBankData (juce::MemoryBlock& block);
    virtual void setProgramData (int programIndex, const void* data, int size);
    /** As setBankData / setProgramData, telling whether the data was taken (false: refused, nothing changed). */
    bool applyBankData (const void* data, int size);
    /** As applyBankData, from a document already read. */
    bool applyBankDocument (std::shared_ptr<juce::XmlElement> document);
    /** Applies a bank document that convertXmlFrom has accepted; only reads it. */
    void applyAcceptedBank (const juce::XmlElement& document);
    bool applyProgramData (int programIndex, const void* data, int size);
    virtual void getProgramData (int programIndex, juce::MemoryBlock& block);
    virtual bool saveBank (const juce::File& file);
    virtual bool loadBank (const juce::File& file);
    virtual bool saveProgram (int programIndex, const juce::File& file);
    virtual bool loadProgram (int programIndex, const juce::File& file);
    virtual void loadFactoryPresets() {}
    virtual juce::String getProgramName (int) { return {}; }
    virtual juce::String getName() const { return {}; }
    virtual juce::String getVersion() const { return version; }
    virtual void getVersion (int& major, int& minor, juce::String& revision) const;
    virtual void setVersion (int major, int minor, const juce::String& revision);
    virtual int getFxId() const { return 0; }
    virtual VekParameter* getCommandSignal() const;
    virtual VekPropertySet* getGlobalProperties() const { return globalProperties.get(); }
    virtual std::shared_ptr<juce::XmlElement> convertXmlFrom (std::shared_ptr<juce::XmlElement> document, const juce::String& kind);
    virtual bool getIsPanic() const { return isPanic; }
    virtual void setIsPanic (bool b) { isPanic = b; }
    /** Panics this module and every module below it (callers hold the callback lock, so the
        next block sees all of them panicked). */
    void setIsPanicDeep();
    virtual void afterConnectingPins() { setPinsConnected (true); }
    virtual void beforeDisconnectingPins() { setPinsConnected (false); }
    virtual bool getPinsConnected() const { return pinsConnected; }
    virtual void setPinsConnected (bool b) { pinsConnected = b; }
    virtual bool getParameterChangedSinceLastProcess() const { return parameterChangedSinceLastProcess; }
    virtual void setParameterChangedSinceLastProcess (bool b) { parameterChangedSinceLastProcess = b; }
    virtual bool getIsPrepared() const { return isPrepared; }
    virtual void setIsPrepared (bool b) { isPrepared = b; }
    virtual void handleMessage (void* source, int context, int timeStamp);
    virtual void fixAnyPanic();
    virtual void processInternal (int) {}
    virtual void processBlockInternal (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, bool flag, juce::MidiBuffer& midi);

    void createParameterSets();
    void deleteParameterSets();
    void deleteChildModules();
    void deletePins();
    void addToParameterMap (VekParameterMap* map);
    juce::CriticalSection& getCallbackLock() { return container->getCallbackLock(); }

    /** Takes ownership; the child is initialised by the caller. */
    void addChildModule (VekModule* child) { childModules.push_back (child); }
    /** Takes ownership. */
    template <typename PinType>
    PinType* addPin (PinType* pin) { pins.push_back (pin); return pin; }

    /** Takes ownership of a domain set that this module's parameters use; it outlives them. */
    template <typename SetType>
    SetType* adoptDomainSet (std::unique_ptr<SetType> set)
    {
        auto* raw = set.get();
        ownedDomainSets.push_back (std::move (set));
        return raw;
    }

    /** Host id for a new parameter: visible ids come from the host allocator, others from the hidden one. */
    int allocateHostId (bool visibleToHost);
    /** Adds one parameter with the same id and host id to every program set (same domain). */
    void addProgramParameter (int parameterId, bool visibleToHost, VekDomain* domain,
                              const std::wstring& name = {}, const std::wstring& longName = {}, const std::wstring& toolTip = {});
    /** Builds the id maps of the global, program and signal sets. */
    void initializeParameterMaps();

protected:
    VekModuleContainer* container;
    int id;
    std::wstring tag;
    VekParameterSet* globalSet = nullptr;
    VekLinkParameterSet* currentProgramLinkSet = nullptr;
    std::array<VekParameterSet*, numPrograms> programSets {};
    std::vector<VekModule*> childModules;
    int currentChildIndex = -1;
    VekLinkParameterSet* currentChildGlobalLinkSet = nullptr;
    VekLinkParameterSet* currentChildProgramLinkSet = nullptr;
    int currentProgramIndex = -1;
    std::vector<VekPinBase*> pins;
    bool isInitialized = false;
    VekParameterSet* signalSet = nullptr;
    std::unique_ptr<VekPropertySet> globalProperties;
    juce::String version;
    int versionMajor = 0, versionMinor = 0;
    juce::String versionRevision;
    std::atomic<bool> isPanic { false }, pinsConnected { false }, parameterChangedSinceLastProcess { false }, isPrepared { false };

private:
    // Destroyed after the destructor body has deleted the parameters that point into them.
    std::vector<std::unique_ptr<VekDomainSet>> ownedDomainSets;

    void retarget (VekLinkParameterSet*& link, VekParameterSet* target);

    JUCE_DECLARE_NON_COPYABLE (VekModule)
};
