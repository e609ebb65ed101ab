/*
 * Declares the three domains of the MIDI input parameters, the set that owns them, and one value
 * class shared by all three lists. The device and track domains show their values by text rather
 * than by index. The device domain's static helpers give the fixed positions at the head of its
 * list.
 */
#pragma once
// The domains of the MIDI input parameters: the source (nothing, a built-in track, the host or a
// device), the channel, and the built-in track.

#include "params/VekDomainSet.h"
#include "params/VekRealDomain.h"
#include "base/VekHost.h"
#include <vector>

// Carries only the texts; the two numeric value arguments are always 0.
class VekMidiFromDeviceValue : public VekValue
{
public:
    VekMidiFromDeviceValue (VekDomain* owner, int valueId, const std::wstring& display, const std::wstring& longDisplay, const std::wstring& tip)
        : VekValue (owner, valueId, 0.0f, 0.0, display, longDisplay, tip) {}
};
using VekMidiFromChannelValue = VekMidiFromDeviceValue;
using VekMidiFromFileValue = VekMidiFromDeviceValue;

class VekMidiFromDeviceDomain : public VekRealDomain
{
public:
    explicit VekMidiFromDeviceDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Midi In"; }
    std::wstring getLongName() const override { return L"Midi Input Device"; }
    std::wstring getToolTip() const override { return L"Midi device we receive our input from"; }
    bool getValueIsIndex() const override { return false; }
    bool getValueIsDisplayValue() const override { return true; }

    /** Rebuilds the list: the fixed entries, then one per device name. */
    void updateValues (const std::vector<std::wstring>& deviceNames);

    // These indices follow the order in which updateValues builds the list; changing that order
    // means changing them too.
    static int getMidiFromNotConnected() { return 0; }
    static int getMidiFromTrack() { return 1; }
    // Returns -1 outside a plug-in, where no host entry exists; the input module treats a negative
    // source like not connected.
    static int getMidiFromHost() { return vekRunsAsPlugin() ? 2 : -1; }
    static int getFirstMidiFromDevice() { return vekRunsAsPlugin() ? 3 : 2; }
};

class VekMidiFromChannelDomain : public VekRealDomain
{
public:
    explicit VekMidiFromChannelDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Channel"; }
    std::wstring getLongName() const override { return L"Midi input channel"; }
    std::wstring getToolTip() const override { return L"Midi channel we are receiving input from"; }
};

class VekMidiFromFileDomain : public VekRealDomain
{
public:
    explicit VekMidiFromFileDomain (VekDomainSet* set);
    std::wstring getName() const override { return L"Track"; }
    std::wstring getLongName() const override { return L"Midi Input Track"; }
    std::wstring getToolTip() const override { return L"Midi track we receive our input from"; }
    bool getValueIsIndex() const override { return false; }
    bool getValueIsDisplayValue() const override { return true; }

    void updateValues (const std::vector<std::wstring>& titles, const std::vector<std::wstring>& descriptions);
};

class VekMidiInputDomainSet : public VekDomainSet
{
public:
    VekMidiInputDomainSet();
    // The indices follow the order in which the set's constructor pushes the domains.
    VekMidiFromDeviceDomain* getMidiFromDeviceDomain() const { return static_cast<VekMidiFromDeviceDomain*> (domains[0]); }
    VekMidiFromChannelDomain* getMidiFromChannelDomain() const { return static_cast<VekMidiFromChannelDomain*> (domains[1]); }
    VekMidiFromFileDomain* getMidiFromFileDomain() const { return static_cast<VekMidiFromFileDomain*> (domains[2]); }
};
