#pragma once
// Immutable data that every instance of the process may share: made once by whoever asks first,
// handed to everyone who asks while anyone holds it, and freed (with its entry) when the last
// holder lets it go, so that nothing stays behind once every instance is gone.
//
// Threads: share() and the last release from any thread. make() runs under the registry's lock,
// so two threads asking at once make one copy. The lock is recursive: should the shared pointer
// fail to be made (no memory), its deleter runs inside share() and takes the lock again.
// Registries are function-local statics, gone when the library is unloaded: every holder (an
// instance) is gone by then.

#include <map>
#include <memory>
#include <mutex>

template <typename Key, typename Value>
class VekSharedRegistry
{
public:
    template <typename Make>
    std::shared_ptr<Value> share (const Key& key, Make make)
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        auto& slot = entries[key];
        if (auto existing = slot.lock())
            return existing;
        std::shared_ptr<Value> made (make(), [this, key] (Value* value)
        {
            forget (key);
            delete value;
        });
        slot = made;
        return made;
    }

private:
    // The entry may already hold a newer value for the key, made after this one expired: only
    // an expired entry is removed.
    void forget (const Key& key)
    {
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        auto found = entries.find (key);
        if (found != entries.end() && found->second.expired())
            entries.erase (found);
    }

    std::recursive_mutex mutex;
    std::map<Key, std::weak_ptr<Value>> entries;
};
