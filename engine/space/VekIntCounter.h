#pragma once
// The chord counter of the space module: which candidate of a list a touch plays (value) and
// which the next touch of the same root will play (next, shown by the preview).

#include "VekTimeStamp.h"
#include <juce_core/juce_core.h>
#include <ctime>

class VekIntCounter : public VekTimeStamp
{
public:
    VekIntCounter() : random ((juce::int64) clock()) { reset(); }

    int getValue() const { return value; }
    int getNext() const { return next; }

    void reset() { set (minimum - 1, minimum); }
    void advance() { set (value < maximum ? value + 1 : minimum, next < maximum ? next + 1 : minimum); }
    void draw()
    {
        const int newValue = value == minimum - 1 ? random.nextInt (maximum) : next;
        set (newValue, random.nextInt (maximum));
    }

private:
    void set (int newValue, int newNext)
    {
        if (newValue == value && newNext == next)
            return;
        value = newValue;
        next = newNext;
        setHasChanged();
    }

    int value = 0, next = 0;
    int maximum = 2147483647, minimum = 0;
    juce::Random random;
};
