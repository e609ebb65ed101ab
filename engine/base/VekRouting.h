#pragma once
// Cables and pins. A cable points at one buffer (MIDI, keyboard state or audio); the writing
// and the reading module use that same buffer object, so nothing is copied per block.
// Connecting and disconnecting happen in prepareToPlay/releaseResources, never during a block.

#include <juce_audio_basics/juce_audio_basics.h>
#include <algorithm>
#include <vector>

class VekCableBase
{
public:
    virtual ~VekCableBase() = default;
    virtual void clear() = 0;
};

template <typename T>
class VekCable : public VekCableBase
{
public:
    VekCable() = default;
    VekCable (T* initialBuffer, bool owns) { setBuffer (initialBuffer, owns); }
    ~VekCable() override { setBuffer (nullptr, false); }

    void clear() override {}

    /** Deletes the buffer the cable owned (if any), then points at the new one. */
    virtual void setBuffer (T* newBuffer, bool owns)
    {
        if (ownsBuffer)
            delete buffer;
        buffer = newBuffer;
        ownsBuffer = owns;
    }

    T* getBuffer() const noexcept { return buffer; }
    bool getOwnsBuffer() const noexcept { return ownsBuffer; }

protected:
    T* buffer = nullptr;
    bool ownsBuffer = false;

    JUCE_DECLARE_NON_COPYABLE (VekCable)
};

class VekMidiCable : public VekCable<juce::MidiBuffer>
{
public:
    using VekCable::VekCable;
    void clear() override
    {
        if (buffer != nullptr)
            buffer->clear();
    }
};

class VekMidiKeyboardCable : public VekCable<juce::MidiKeyboardState>
{
public:
    using VekCable::VekCable;
    void clear() override
    {
        if (buffer != nullptr)
            buffer->allNotesOff (0);
    }
};

class VekAudioCable : public VekCable<juce::AudioBuffer<float>>
{
public:
    using VekCable::VekCable;
    void clear() override
    {
        if (buffer != nullptr && ! buffer->hasBeenCleared())
            buffer->clear(); // zeroes every channel and sets the clear flag
    }
};

class VekPinBase
{
public:
    VekPinBase (bool isInput, bool isOutput) : input (isInput), output (isOutput) {}
    virtual ~VekPinBase() = default;

    virtual void connect (VekCableBase* cable)
    {
        cable->clear();
        cables.push_back (cable);
    }

    virtual void disconnect (VekCableBase* cable)
    {
        clear();
        cables.erase (std::remove (cables.begin(), cables.end(), cable), cables.end());
    }

    virtual const std::vector<VekCableBase*>& getCables() const { return cables; }
    virtual bool getIsInput() const { return input; }
    virtual void setIsInput (bool b) { input = b; }
    virtual bool getIsOutput() const { return output; }
    virtual void setIsOutput (bool b) { output = b; }

    virtual void clear()
    {
        for (auto* c : cables)
            c->clear();
    }

private:
    std::vector<VekCableBase*> cables;
    bool input, output;
};

/** A pin typed by the cable it takes; getCable() is the first connected cable or null. */
template <typename CableType>
class VekPin : public VekPinBase
{
public:
    using VekPinBase::VekPinBase;

    CableType* getCable() const
    {
        const auto& c = getCables();
        return c.empty() ? nullptr : static_cast<CableType*> (c.front());
    }
};

using VekMidiPin = VekPin<VekMidiCable>;
using VekMidiKeyboardPin = VekPin<VekMidiKeyboardCable>;
using VekAudioPin = VekPin<VekAudioCable>;
