#pragma once
// The state's byte forms: XML documents as binary chunks, and the fxp/fxb program and bank
// files that wrap them. Readers never trust a size field: every read stays inside the data.

#include <juce_core/juce_core.h>
#include <memory>

namespace VekConversion
{
    /** Checks text from outside (files, host chunks) before it becomes a String: JUCE's UTF-8
        reader trusts lead bytes and steps past the end of malformed text. */
    bool isValidUtf8 (const char* text, size_t length);

    /** Parses XML text that comes from outside (up to its first zero byte); null for text JUCE's
        parser cannot take safely: malformed UTF-8, processing instructions or a DOCTYPE after the
        opening declaration, or nesting deeper than any document this program writes. */
    std::unique_ptr<juce::XmlElement> parseForeignXml (const char* text, size_t size);

    /** One-line UTF-8 document text without header, followed by one zero byte. */
    void copyXmlToBinary (const juce::XmlElement& xml, juce::MemoryBlock& destination);
    /** Parses plain XML text, optionally behind JUCE's binary-XML header; null on failure. */
    std::unique_ptr<juce::XmlElement> getXmlFromBinary (const void* data, int sizeInBytes);

    void copyChunkToFxb (const juce::MemoryBlock& chunk, int fxId, int fxVersion, juce::MemoryBlock& destination);
    void copyChunkToFxp (const juce::MemoryBlock& chunk, int fxId, int fxVersion, const juce::String& programName, juce::MemoryBlock& destination);
    /** Fill chunk with the wrapped document; false (and an empty chunk) when the magic is wrong. */
    bool getChunkFromFxb (const void* data, size_t size, juce::MemoryBlock& chunk, int& fxId, int& fxVersion);
    bool getChunkFromFxp (const void* data, size_t size, juce::MemoryBlock& chunk, int& fxId, int& fxVersion);

    struct PluginInfo
    {
        juce::String name, version, kind;
    };
    PluginInfo getPluginInfo (const juce::XmlElement* root);

    struct VersionInfo
    {
        int major = 0, minor = 0, revision = 0;
    };
    VersionInfo getVersionInfo (const juce::String& version);
}
