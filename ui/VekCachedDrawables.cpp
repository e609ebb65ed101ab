/*
 * Reads pictures out of an embedded zip archive and keeps them for reuse. getDrawableResource
 * scans the archive for one entry and parses its bytes. VekCachedSVG calls it either in its
 * constructor or, when deferred, from its first getDrawable. VekCachedDrawables stores cached
 * drawables under a key in a map guarded by one lock.
 */
#include "VekCachedDrawables.h"
#include "base/VekUtilities.h"

std::unique_ptr<juce::Drawable> getDrawableResource (const char* archiveData, int archiveSize, const juce::String& entryName)
{
    if (archiveData == nullptr || archiveSize <= 0)
        return nullptr;
    // The stream wraps the caller's bytes without copying them, so the archive data must stay
    // alive while the archive is read.
    juce::MemoryInputStream archiveStream (archiveData, (size_t) archiveSize, false);
    juce::ZipFile archive (archiveStream);
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        // Names are compared exactly, the first matching entry is the one parsed, and a name that
        // is not found falls through to null.
        if (archive.getEntry (i)->filename != entryName)
            continue;
        std::unique_ptr<juce::InputStream> entry (archive.createStreamForEntry (i));
        if (entry == nullptr)
            return nullptr;
        juce::MemoryBlock bytes;
        entry->readIntoMemoryBlock (bytes);
        return juce::Drawable::createFromImageData (bytes.getData(), bytes.getSize());
    }
    return nullptr;
}

VekCachedSVG::VekCachedSVG (const char* data, int size, const juce::String& name, bool deferredLoading)
    : resourceData (data), resourceSize (size), fileName (name), deferred (deferredLoading)
{
    if (! deferred && canLoad())
        load();
}

void VekCachedSVG::load()
{
    setDrawable (std::shared_ptr<juce::Drawable> (getDrawableResource (resourceData, resourceSize, fileName)));
}

std::shared_ptr<juce::Drawable> VekCachedSVG::getDrawable()
{
    auto current = VekCachedDrawable::getDrawable();
    // A held drawable is returned as is, and so is the empty result of an eager picture or of one
    // that can never load. Only a deferred, loadable picture with nothing held parses again, so a
    // failed parse is retried on each call.
    if (current != nullptr || ! deferred || ! canLoad())
        return current;
    load();
    return VekCachedDrawable::getDrawable();
}

VekCachedDrawable* VekCachedDrawables::getCachedDrawable (const juce::String& key)
{
    const juce::ScopedLock sl (lock);
    const auto found = entries.find (toWide (key));
    return found != entries.end() ? found->second.get() : nullptr;
}

VekCachedDrawable* VekCachedDrawables::addCachedDrawable (const juce::String& key, VekCachedDrawable* drawable)
{
    const juce::ScopedLock sl (lock);
    // operator[] creates an empty slot for a new key, which the null test then fills. An existing
    // entry is kept, and the passed pointer is not taken.
    auto& slot = entries[toWide (key)];
    if (slot == nullptr)
        slot.reset (drawable);
    return slot.get();
}

void VekCachedDrawables::clear()
{
    const juce::ScopedLock sl (lock);
    entries.clear();
}
