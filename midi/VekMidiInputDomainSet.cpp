/*
 * Builds the three MIDI input choice lists, in this order: devices, channels and file tracks, all
 * held by VekMidiInputDomainSet. The device and file lists are rebuilt by updateValues. Under the
 * domain's lock, updateValues clears the old values, adds the new ones, numbers them and picks a
 * default. DomainValuesChanged is sent only after the lock is released.
 */
#include "VekMidiInputDomainSet.h"
#include <juce_audio_processors/juce_audio_processors.h>

// True only when JUCE reports a VST, VST3, AU or AUv3 wrapper; a standalone run and any other
// format return false.
bool vekRunsAsPlugin()
{
    using P = juce::AudioProcessor;
    const auto type = juce::PluginHostType::getPluginLoadedAs();
    return type == P::wrapperType_VST || type == P::wrapperType_VST3 || type == P::wrapperType_AudioUnit || type == P::wrapperType_AudioUnitv3;
}

VekMidiFromDeviceDomain::VekMidiFromDeviceDomain (VekDomainSet* set) : VekRealDomain (set)
{
    addCommand (new VekDomainCommand (ShowMidiSettings, L"Configure..."));
    updateValues ({});
}

void VekMidiFromDeviceDomain::updateValues (const std::vector<std::wstring>& deviceNames)
{
    {
        const juce::ScopedLock sl (getLock());
        clearValues();
        // The order is fixed: Not connected, Track, the host entry when running as a plug-in, then
        // the devices as given. values[1], Track, is the default, and the two fixed entries always
        // supply it.
        addValue (new VekMidiFromDeviceValue (this, 0, L"Not connected", L"Not connected", L"Not connected"));
        addValue (new VekMidiFromDeviceValue (this, 0, L"Track", L"Midi track", L"Built-in midi input tracks"));
        if (vekRunsAsPlugin())
        {
            // The host entry's title depends on the wrapper: AU and AUv3 give AU host, while VST
            // and VST3 give VST host.
            const auto au = juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_AudioUnit
                         || juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_AudioUnitv3;
            const wchar_t* host = au ? L"AU host" : L"VST host";
            addValue (new VekMidiFromDeviceValue (this, 0, host, host, L"Connected to host application hosting VST plug-in"));
        }
        for (const auto& name : deviceNames)
            addValue (new VekMidiFromDeviceValue (this, 0, name, name, name));
        numberValues();
        setDefault (values[1]);
    }
    sendMessage (static_cast<VekDomain*> (this), VekMessage::buildContext (FromDomain, DomainValuesChanged));
}

VekMidiFromChannelDomain::VekMidiFromChannelDomain (VekDomainSet* set) : VekRealDomain (set)
{
    // All comes first, followed by channels 1 to 16 in order, and All is the default.
    addValue (new VekMidiFromChannelValue (this, 0, L"All", L"All", L"Receiving from all channels"));
    for (int channel = 1; channel <= 16; ++channel)
        addValue (new VekMidiFromChannelValue (this, 0, std::to_wstring (channel), L"", L""));
    numberValues();
    setDefault (values.front());
}

VekMidiFromFileDomain::VekMidiFromFileDomain (VekDomainSet* set) : VekRealDomain (set)
{
    updateValues ({}, {});
}

void VekMidiFromFileDomain::updateValues (const std::vector<std::wstring>& titles, const std::vector<std::wstring>& descriptions)
{
    {
        const juce::ScopedLock sl (getLock());
        clearValues();
        for (size_t i = 0; i < titles.size(); ++i)
            addValue (new VekMidiFromFileValue (this, 0, titles[i], titles[i], i < descriptions.size() ? descriptions[i] : titles[i]));
        // With no titles a placeholder is added, so values.front() below always exists.
        if (titles.empty())
            addValue (new VekMidiFromFileValue (this, 0, L"<none>", L"<no tracks>", L"<no tracks>"));
        numberValues();
        setDefault (values.front());
    }
    sendMessage (static_cast<VekDomain*> (this), VekMessage::buildContext (FromDomain, DomainValuesChanged));
}

VekMidiInputDomainSet::VekMidiInputDomainSet()
{
    domains.push_back (new VekMidiFromDeviceDomain (this));
    domains.push_back (new VekMidiFromChannelDomain (this));
    domains.push_back (new VekMidiFromFileDomain (this));
}
