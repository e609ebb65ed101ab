#pragma once
// A change counter: whoever changes something calls setHasChanged; a reader remembers what it
// saw with clearChanges and later asks getHasChanged. Used between audio blocks, where
// messages would be too slow.

#include <cstdint>
#include <limits>

class VekTimeStamp
{
public:
    virtual ~VekTimeStamp() = default;

    virtual void clearChanges() { previous = count; }
    virtual bool getHasChanged() const { return count != previous; }
    virtual void setHasChanged() { count = count == std::numeric_limits<int64_t>::max() ? 0 : count + 1; }
    virtual int64_t getTimeStamp() const { return count; }
    virtual int64_t getPreviousTimeStamp() const { return previous; }

private:
    int64_t count = 0;
    int64_t previous = 0;
};
