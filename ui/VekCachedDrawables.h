#pragma once
// Pictures from the embedded zip archives of SVG files: getDrawableResource parses one entry;
// a cached SVG keeps its drawable (parsed at once, or on first use when deferred); the registry
// keeps cached drawables by key for the processor's life, so a reopened editor finds its large
// help pages already parsed.
//
// Threads: parsing and drawing on the message thread; every registry call takes the registry's
// lock for its whole duration. Drawables are handed out as shared pointers, so a page stays
// valid while it is drawn even if its entry is cleared meanwhile.

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <unordered_map>

/** The drawable of one archive entry (exact, case-sensitive name), or null when the entry is
    missing or does not parse. The archive bytes are read in place. */
std::unique_ptr<juce::Drawable> getDrawableResource (const char* archiveData, int archiveSize, const juce::String& entryName);

class VekCachedDrawable
{
public:
    virtual ~VekCachedDrawable() { clear(); }
    virtual std::shared_ptr<juce::Drawable> getDrawable() { return drawable; }
    virtual void clear() { drawable.reset(); }
    virtual void setDrawable (std::shared_ptr<juce::Drawable> d)
    {
        clear();
        drawable = std::move (d);
    }

protected:
    std::shared_ptr<juce::Drawable> drawable;
};

class VekCachedSVG : public VekCachedDrawable
{
public:
    /** A null archive, a size of 0 or less or an empty name never loads. */
    VekCachedSVG (const char* archiveData, int archiveSize, const juce::String& entryName, bool deferred);
    ~VekCachedSVG() override = default;

    /** Parses a deferred picture on first use (once); a failed load is tried again next time. */
    std::shared_ptr<juce::Drawable> getDrawable() override;

private:
    bool canLoad() const { return resourceData != nullptr && resourceSize > 0 && fileName.isNotEmpty(); }
    void load();

    const char* resourceData;
    int resourceSize;
    juce::String fileName;
    bool deferred;
};

class VekCachedDrawables
{
public:
    VekCachedDrawables() = default;
    virtual ~VekCachedDrawables() { clear(); }

    virtual VekCachedDrawable* getCachedDrawable (const juce::String& key);
    /** Stores the drawable when the key has none and returns it; otherwise returns the one
        already stored and the caller keeps (and deletes) the one it passed. */
    virtual VekCachedDrawable* addCachedDrawable (const juce::String& key, VekCachedDrawable* drawable);
    virtual void clear();

private:
    juce::CriticalSection lock;
    std::unordered_map<std::wstring, std::unique_ptr<VekCachedDrawable>> entries;

    JUCE_DECLARE_NON_COPYABLE (VekCachedDrawables)
};
