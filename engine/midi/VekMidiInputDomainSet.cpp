/*
 * Builds the value lists of the three MIDI input domains, and the set that holds them in a fixed
 * order: device source, channel, built-in track. The device and track lists are rebuilt at runtime
 * from names the caller passes in.
 */
#include "VekMidiInputDomainSet.h"

VekMidiFromDeviceDomain::VekMidiFromDeviceDomain (VekDomainSet* set) : VekRealDomain (set)
{
    addCommand (new VekDomainCommand (ShowMidiSettings, L"Configure..."));
    updateValues ({});
}

void VekMidiFromDeviceDomain::updateValues (const std::vector<std::wstring>& deviceNames)
{
    // Fixed entries come first: 0 is not connected, 1 is a built-in track, and 2 is the host only
    // when running as a plug-in. Devices therefore start at 2 or 3, matching
    // getFirstMidiFromDevice.
    std::vector<ValueTexts> fixed { { L"Not connected", L"Not connected", L"Not connected" },
                                    { L"Track", L"Midi track", L"Built-in midi input tracks" } };
    if (vekRunsAsPlugin())
    {
        const bool au = vekGetLoadedAs() == VekLoadedAs::AudioUnit;
        const wchar_t* host = au ? L"AU host" : L"VST host";
        fixed.push_back ({ host, host, L"Connected to host application hosting VST plug-in" });
    }
    rebuildDeviceValues (fixed, deviceNames, 1);
}

VekMidiFromChannelDomain::VekMidiFromChannelDomain (VekDomainSet* set) : VekRealDomain (set)
{
    // Index 0 means all channels, and channels 1..16 follow at indices 1..16, so each index equals
    // its channel number.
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
        retireValues();
        for (size_t i = 0; i < titles.size(); ++i)
            addValue (new VekMidiFromFileValue (this, 0, titles[i], titles[i], i < descriptions.size() ? descriptions[i] : titles[i]));
        // An empty list still gets one placeholder, so values.front() below always exists.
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
