/*
 * Loads the built plug-in through JUCE's own VST2, VST3 and LV2 hosts and translates between each
 * host's saved state and the plug-in's bare chunk. HostedPlugin finds the plug-in where the build
 * puts it and creates an instance, leaving the reason in loadError when either step fails. chunkOf
 * cuts the chunk out of a host state, and withChunk puts another chunk into an existing host state
 * of the same format, so a test can take a state, swap its chunk and hand it back. runMessages and
 * runMessagesUntil pump the message loop while a test waits for asynchronous effects.
 */
#include "HostedFormats.h"
#include "TestMain.h"

namespace
{
    /** The LV2 host also reads the user's own plug-in folders; the built bundle must not meet an
        installed copy with the same URI there. */
    struct WithoutUserPlugins
    {
        // Points HOME at an empty temporary folder for as long as the object lives and restores
        // the previous value afterwards; the members are built in declaration order, so folder
        // exists before home uses it.
        WithoutUserPlugins() : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
        {
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }
        ~WithoutUserPlugins() { setenv ("HOME", previous.toRawUTF8(), 1); }
        juce::TemporaryFile folder;
        // The lambda creates the directory before HOME is changed, so HOME always names a folder
        // that exists.
        juce::File home { [this] { folder.getFile().createDirectory(); return folder.getFile(); }() };
        juce::String previous;
    };

    // What findAllTypesForFile takes for each format: the module file for VST2, the bundle folder
    // for VST3, and the URI for LV2.
    juce::String locationOf (HostedFormat format)
    {
        switch (format)
        {
            case HostedFormat::Vst2: return HARMOVIA_VST2_MODULE;
            case HostedFormat::Vst3: // harmovia.vst3/Contents/x86_64-linux/harmovia.so: hosts open the bundle
                return juce::File (HARMOVIA_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
            case HostedFormat::Lv2: return HARMOVIA_LV2_URI;
        }
        return {};
    }

    // JUCE's VST2 host: a bank file ("CcnK" ... "FBCh") with the chunk at 160.
    constexpr size_t vst2Header = 160;
}

const char* nameOf (HostedFormat format)
{
    switch (format)
    {
        case HostedFormat::Vst2: return "VST2";
        case HostedFormat::Vst3: return "VST3";
        case HostedFormat::Lv2: return "LV2";
    }
    return "?";
}

// When nothing is found, or creation fails, instance stays null and loadError says why; otherwise
// description holds the type that was loaded.
HostedPlugin::HostedPlugin (HostedFormat f) : format (f)
{
    // A JUCE VST3 plug-in on Linux runs its messages on a thread of its own until the host shows
    // its editor, so a program change it announces then (restartComponent) reaches JUCE's VST3
    // host from that thread; the host says it copes and only warns.
    tolerateJuceAssertionAt ("juce_VST3PluginFormat.cpp:3635");
    // Lives only until the constructor returns, early return included, so HOME is changed just
    // while LV2 scans and creates the instance.
    std::unique_ptr<WithoutUserPlugins> ownFolders;
    switch (format)
    {
        case HostedFormat::Vst2: pluginFormat = std::make_unique<juce::VSTPluginFormat>(); break;
        case HostedFormat::Vst3: pluginFormat = std::make_unique<juce::VST3PluginFormat>(); break;
        case HostedFormat::Lv2:
            ownFolders = std::make_unique<WithoutUserPlugins>();
            pluginFormat = std::make_unique<juce::LV2PluginFormat>();
            // The LV2 search covers the folder holding the built bundle and its subfolders.
            pluginFormat->searchPathsForPlugins (juce::FileSearchPath (juce::File (HARMOVIA_LV2_BUNDLE).getParentDirectory().getFullPathName()), true);
            break;
    }
    juce::OwnedArray<juce::PluginDescription> found;
    pluginFormat->findAllTypesForFile (found, locationOf (format));
    if (found.isEmpty())
    {
        loadError = juce::String ("no plug-in found at ") + locationOf (format);
        return;
    }
    // When a file yields several types, the first one is used.
    description = *found[0];
    juce::String error;
    // The instance is created for 48 kHz and 512-sample blocks; on failure it is null and error
    // holds the host's text.
    instance = pluginFormat->createInstanceFromDescription (description, 48000.0, 512, error);
    loadError = error;
}

// Any state that cannot be parsed gives an empty block.
juce::MemoryBlock chunkOf (HostedFormat format, const juce::MemoryBlock& hostState)
{
    switch (format)
    {
        case HostedFormat::Vst2:
            // A state no longer than the 160-byte header has no chunk.
            if (hostState.getSize() <= vst2Header)
                return {};
            return { static_cast<const char*> (hostState.getData()) + vst2Header, hostState.getSize() - vst2Header };
        case HostedFormat::Vst3:
        {
            // An XML document in JUCE's binary wrapping whose "IComponent" holds the component
            // state in base 64: the chunk, then JUCE's private data, its 64-bit size and the word
            // "JUCEPrivateData".
            auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
            auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
            juce::MemoryBlock state;
            // A missing IComponent and base 64 that fails to decode both give an empty block.
            if (component == nullptr || ! state.fromBase64Encoding (component->getAllSubText().trim()))
                return {};
            const juce::String magic ("JUCEPrivateData");
            const auto trailer = (size_t) magic.length() + sizeof (juce::uint64);
            const auto* bytes = static_cast<const char*> (state.getData());
            // The trailer is 15 + 8 = 23 bytes; without the magic word at the very end, the whole
            // decoded state counts as the chunk.
            if (state.getSize() < trailer || juce::String (bytes + state.getSize() - (size_t) magic.length(), (size_t) magic.length()) != magic)
                return state;
            juce::uint64 privateSize = 0;
            // The private size sits just before the magic word and is read in the machine's byte
            // order; for example, a 100-byte state with a private size of 10 leaves a chunk of 100
            // - 23 - 10 = 67 bytes.
            std::memcpy (&privateSize, bytes + state.getSize() - trailer, sizeof (privateSize));
            // A private size that would reach past the start of the state gives an empty block.
            if (privateSize + trailer > state.getSize())
                return {};
            return { bytes, state.getSize() - trailer - (size_t) privateSize };
        }
        case HostedFormat::Lv2:
        {
            // Turtle: the chunk in base 64 as the value of the plug-in's "StateString".
            const auto text = hostState.toString();
            const int key = text.indexOf ("StateString>");
            // The first quote after the key opens the value and the next quote closes it.
            const int open = text.indexOf (key, "\"");
            const int close = text.indexOf (open + 1, "\"");
            juce::MemoryBlock chunk;
            if (key < 0 || open < 0 || close < 0 || ! chunk.fromBase64Encoding (text.substring (open + 1, close)))
                return {};
            return chunk;
        }
    }
    return {};
}

// Keeps everything in hostState except the chunk, so the result loads like a state the host saved
// itself.
juce::MemoryBlock withChunk (HostedFormat format, const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk)
{
    switch (format)
    {
        case HostedFormat::Vst2:
        {
            // At most the first 160 bytes are kept as the header, and the new chunk follows them.
            juce::MemoryBlock state (hostState.getData(), juce::jmin (vst2Header, hostState.getSize()));
            state.append (chunk.getData(), chunk.getSize());
            auto* bytes = static_cast<char*> (state.getData());
            // Both sizes are stored big-endian: the total at offset 4 counts everything after the
            // first eight bytes, and the chunk size fills the header's last four bytes at 156; a
            // 1000-byte chunk gives a total of 1152.
            const auto total = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) (chunk.getSize() + vst2Header - 8));
            const auto size = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) chunk.getSize());
            std::memcpy (bytes + 4, &total, 4);
            std::memcpy (bytes + 156, &size, 4);
            return state;
        }
        case HostedFormat::Vst3:
        {
            auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
            if (auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr)
            {
                // The whole text of IComponent becomes the new chunk in base 64 with no JUCE
                // private trailer after it, so chunkOf later reads that text back as the chunk.
                component->deleteAllTextElements();
                component->addTextElement (chunk.toBase64Encoding());
                juce::MemoryBlock state;
                juce::AudioProcessor::copyXmlToBinary (*xml, state);
                return state;
            }
            return {};
        }
        case HostedFormat::Lv2:
        {
            auto text = hostState.toString();
            const int key = text.indexOf ("StateString>");
            const int open = text.indexOf (key, "\"");
            const int close = text.indexOf (open + 1, "\"");
            if (key < 0 || open < 0 || close < 0)
                return {};
            // The new base 64 goes between the same two quotes, and the rest of the Turtle text
            // stays as it was.
            text = text.substring (0, open + 1) + chunk.toBase64Encoding() + text.substring (close);
            // The bytes are the UTF-8 text without a terminating null.
            return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
        }
    }
    return {};
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

// Runs the message loop for the given time, so messages posted by the plug-in or the host get
// delivered.
void runMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Polls condition between 5 ms rounds of the message loop; once the deadline has passed it checks
// one last time and returns that answer, so a condition met during the final round still counts.
bool runMessagesUntil (const std::function<bool()>& condition, int deadlineMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) deadlineMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return condition();
        runMessages (5);
    }
    return true;
}
