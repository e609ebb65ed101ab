/*
 * Converts the instrument's state between XML elements, zero-terminated text chunks and the
 * fxp/fxb program and bank wrappers. Writers emit the wrapper headers field by field in big-endian
 * order. Readers check the magic and clamp the announced size to the data actually present. Text
 * from outside goes through parseForeignXml, which checks its UTF-8, then its markup, then its
 * element nesting depth before JUCE's parser sees it.
 */
#include "VekConversion.h"
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    // Compared against the first four bytes read little-endian; on a match, the eight header bytes
    // are skipped.
    constexpr int binaryXmlMagic = 0x21324356;
    // The bank header is seven 4-byte fields (28 bytes), 128 reserved bytes and the 4-byte chunk
    // size: 28 + 128 + 4 = 160.
    constexpr size_t bankHeaderSize = 160;
    // The program header is seven 4-byte fields, a 28-byte name and the chunk size: 28 + 28 + 4 =
    // 60.
    constexpr size_t programHeaderSize = 60;
    // The XML parser recurses per element: refuse documents nested deeper than any state we write.
    constexpr int maxXmlDepth = 128;

    bool startsWith (const char* text, size_t length, size_t at, const char* prefix)
    {
        const auto n = std::strlen (prefix);
        // Checking the bounds first keeps memcmp inside the text when the prefix would run past
        // the end.
        return at + n <= length && std::memcmp (text + at, prefix, n) == 0;
    }

    /** Reads a document the way JUCE's parser does, but only in the plain form our own writer
        produces, and says how deep its elements nest: the parser recurses once per level, and a
        document that hides its depth in markup the parser reads differently (a "/>" inside a
        quoted value, a close tag inside a comment, an escape that swallows a '<') must not get
        past the depth check. Anything outside that plain form gives a depth beyond any limit. */
    class PlainXmlDepth
    {
    public:
        PlainXmlDepth (const char* t, size_t n) : text (t), length (n) {}

        // Returns the deepest count of simultaneously open elements: "<a><b/></a>" gives 1 because
        // the self-closed b is never pushed, and "<a><b></b></a>" gives 2.
        int measure()
        {
            constexpr int refused = std::numeric_limits<int>::max();
            std::vector<std::pair<size_t, size_t>> open; // names of the open elements
            int deepest = 0;
            while (at < length)
            {
                // Text between tags is skipped byte by byte, except that every '&' must start an
                // entity this class accepts.
                if (text[at] != '<')
                {
                    if (text[at] != '&')
                        ++at;
                    else if (! entity())
                        return refused;
                    continue;
                }
                if (starts ("<!--") || starts ("<?") || starts ("<![CDATA["))
                {
                    // The parser looks for the end after the whole opening: "<!-->" opens a comment.
                    const bool comment = starts ("<!--"), instruction = starts ("<?");
                    // Skips the whole opener (4, 2 or 9 bytes) before searching for its
                    // terminator.
                    at += comment ? 4 : instruction ? 2 : 9;
                    if (! skipPast (comment ? "-->" : instruction ? "?>" : "]]>"))
                        return refused;
                    continue;
                }
                if (starts ("</"))
                {
                    at += 2;
                    const auto name = readName();
                    skipSpace();
                    // A close tag must name the innermost open element and end in '>' after
                    // optional space; anything else, including a stray close tag, is refused.
                    if (open.empty() || ! sameName (name, open.back()) || ! consume ('>'))
                        return refused;
                    open.pop_back();
                    continue;
                }
                ++at;
                const auto name = readName();
                // A '<' not followed by a name character, such as "<!DOCTYPE" or "< a", ends the
                // scan as refused.
                if (name.second == 0)
                    return refused;
                for (;;)
                {
                    const bool spaced = skipSpace();
                    if (consume ('>'))
                    {
                        open.push_back (name);
                        deepest = juce::jmax (deepest, (int) open.size());
                        break;
                    }
                    if (starts ("/>"))
                    {
                        at += 2;
                        break;
                    }
                    // An attribute must be preceded by whitespace, so '<a b="1"c="2">' is refused
                    // at c.
                    if (! spaced || readName().second == 0)
                        return refused;
                    skipSpace();
                    if (! consume ('='))
                        return refused;
                    skipSpace();
                    if (! quotedValue())
                        return refused;
                }
            }
            // Elements still open at the end do not cause a refusal; only the deepest nesting seen
            // is reported.
            return deepest;
        }

    private:
        bool starts (const char* prefix) const { return startsWith (text, length, at, prefix); }

        bool consume (char c)
        {
            if (at >= length || text[at] != c)
                return false;
            ++at;
            return true;
        }

        bool skipSpace()
        {
            const auto from = at;
            while (at < length && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
                ++at;
            // True only when at least one space, tab or line break was skipped.
            return at > from;
        }

        bool skipPast (const char* terminator)
        {
            const auto n = std::strlen (terminator);
            for (; at + n <= length; ++at)
                if (std::memcmp (text + at, terminator, n) == 0)
                {
                    at += n;
                    return true;
                }
            return false;
        }

        static bool isNameChar (char c)
        {
            // Non-ASCII bytes end a name, so a tag whose name starts with one reads as nameless
            // and is refused.
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';
        }

        std::pair<size_t, size_t> readName()
        {
            const auto from = at;
            while (at < length && isNameChar (text[at]))
                ++at;
            return { from, at - from };
        }

        bool sameName (std::pair<size_t, size_t> a, std::pair<size_t, size_t> b) const
        {
            return a.second == b.second && std::memcmp (text + a.first, text + b.first, a.second) == 0;
        }

        /** "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" or a numeric escape, ended by ';'. */
        bool entity()
        {
            // Named entities are matched with their ';' included, so "&amp" without it falls
            // through and fails the "&#" test.
            for (const char* named : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
                if (starts (named))
                {
                    at += std::strlen (named);
                    return true;
                }
            if (! starts ("&#"))
                return false;
            at += 2;
            const bool hex = consume ('x') || consume ('X');
            int digits = 0;
            while (at < length && (hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[at]) >= 0
                                       : (text[at] >= '0' && text[at] <= '9')))
            {
                ++at;
                ++digits;
            }
            // "&#x41;" passes with two hex digits; "&#;" (no digits), more than 8 hex or 12
            // decimal digits, or a missing ';' is refused.
            return digits > 0 && digits <= (hex ? 8 : 12) && consume (';');
        }

        bool quotedValue()
        {
            if (at >= length || (text[at] != '"' && text[at] != '\''))
                return false;
            const char quote = text[at++];
            // Runs to the matching quote of the same kind, so the other quote character may appear
            // inside the value; an unterminated value is refused.
            while (at < length && text[at] != quote)
            {
                if (text[at] == '&')
                {
                    if (! entity())
                        return false;
                }
                else
                {
                    ++at;
                }
            }
            return consume (quote);
        }

        const char* text;
        size_t length;
        size_t at = 0;
    };

    int nestingDepth (const char* text, size_t length)
    {
        return PlainXmlDepth (text, length).measure();
    }


    // JUCE's XML parser loops forever on a processing instruction followed by text, and expands
    // the entities a DOCTYPE declares without bound. Nothing this program writes holds either
    // (past an opening declaration), so text from outside that does is refused.
    bool hasOnlyPlainMarkup (const char* text, size_t length)
    {
        size_t i = 0;
        // Skips a UTF-8 byte order mark and leading whitespace so that an opening declaration is
        // still recognised.
        if (startsWith (text, length, 0, "\xef\xbb\xbf"))
            i = 3;
        while (i < length && juce::CharacterFunctions::isWhitespace (text[i]))
            ++i;
        if (startsWith (text, length, i, "<?xml"))
        {
            while (i < length && ! startsWith (text, length, i, "?>"))
                ++i;
            // A declaration that never ends in "?>" is refused.
            if (i == length)
                return false;
            i += 2;
        }
        // Stopping at i + 1 < length keeps text[i + 1] in range; a lone '<' at the very end is
        // left for the depth scan, which refuses it.
        for (; i + 1 < length; ++i)
        {
            if (text[i] != '<')
                continue;
            // This check ignores context, so "<?" or "<!" even inside a comment or CDATA section
            // refuses the whole text.
            if (text[i + 1] == '?')
                return false;
            if (text[i + 1] == '!' && ! startsWith (text, length, i, "<!--") && ! startsWith (text, length, i, "<![CDATA["))
                return false;
        }
        return true;
    }

    void writeBigEndian (juce::MemoryOutputStream& out, int value) { out.writeIntBigEndian (value); }

    int readBigEndian (const void* data, size_t size, size_t offset)
    {
        // Reads beyond the data yield 0 instead of touching memory.
        if (offset + 4 > size)
            return 0;
        return (int) juce::ByteOrder::bigEndianInt (static_cast<const char*> (data) + offset);
    }

    bool hasMagic (const void* data, size_t size, size_t offset, const char* magic)
    {
        return offset + 4 <= size && std::memcmp (static_cast<const char*> (data) + offset, magic, 4) == 0;
    }

    bool getChunk (const void* data, size_t size, const char* kind, size_t headerSize,
                   juce::MemoryBlock& chunk, int& fxId, int& fxVersion)
    {
        // Clearing first means every false return leaves the chunk empty.
        chunk.reset();
        // Requiring at least headerSize bytes keeps the reads at offsets 16, 20 and headerSize - 4
        // inside the data.
        if (data == nullptr || size < headerSize || ! hasMagic (data, size, 0, "CcnK") || ! hasMagic (data, size, 8, kind))
            return false;

        fxId = readBigEndian (data, size, 16);
        fxVersion = readBigEndian (data, size, 20);
        // The size field is the header's last four bytes: offset 156 in a bank, 56 in a program.
        const int announcedSize = readBigEndian (data, size, headerSize - 4);
        if (announcedSize < 0)
            return false;
        const auto announced = (size_t) announcedSize;

        // Bytes announced past the end of the data would read as zero, which ends the
        // document text anyway: copy only what is there, so a lying size field costs nothing.
        const size_t available = juce::jmin (announced, size - headerSize);
        chunk.append (static_cast<const char*> (data) + headerSize, available);
        return true;
    }
}

void VekConversion::copyXmlToBinary (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    // The single-line form without an XML declaration passes hasOnlyPlainMarkup when it is read
    // back.
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    juce::MemoryOutputStream out (destination, false);
    out.writeString (text); // UTF-8 bytes and one zero byte
}

std::unique_ptr<juce::XmlElement> VekConversion::getXmlFromBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return nullptr;

    auto* bytes = static_cast<const char*> (data);
    size_t size = (size_t) sizeInBytes;
    // Requiring more than 8 bytes leaves text after the header; the header's own size field is not
    // consulted, since the text ends at its first zero byte anyway.
    if (size > 8 && (int) juce::ByteOrder::littleEndianInt (bytes) == binaryXmlMagic)
    {
        bytes += 8;
        size -= 8;
    }

    return parseForeignXml (bytes, size);
}

std::unique_ptr<juce::XmlElement> VekConversion::parseForeignXml (const char* text, size_t size)
{
    if (text == nullptr || size == 0)
        return nullptr;
    // strnlen stops at size, so text without a zero byte is never read past its end.
    const auto length = strnlen (text, size);
    // Lengths above int's range are refused because fromUTF8 takes an int length.
    if (length == 0 || length > (size_t) std::numeric_limits<int>::max() || ! isValidUtf8 (text, length)
         || ! hasOnlyPlainMarkup (text, length) || nestingDepth (text, length) > maxXmlDepth)
        return nullptr;
    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}

void VekConversion::copyChunkToFxb (const juce::MemoryBlock& chunk, int fxId, int fxVersion, juce::MemoryBlock& destination)
{
    destination.reset();
    juce::MemoryOutputStream out (destination, false);
    out.write ("CcnK", 4);
    // The byte count after the magic and this field: the 160-byte header minus 8, plus the chunk.
    writeBigEndian (out, (int) chunk.getSize() + 152);
    out.write ("FBCh", 4);
    writeBigEndian (out, 1);
    writeBigEndian (out, fxId);
    writeBigEndian (out, fxVersion);
    writeBigEndian (out, 8);
    // Pads from offset 28 to offset 156, where the chunk size follows, matching bankHeaderSize.
    out.writeRepeatedByte (0, 128);
    writeBigEndian (out, (int) chunk.getSize());
    out.write (chunk.getData(), chunk.getSize());
}

void VekConversion::copyChunkToFxp (const juce::MemoryBlock& chunk, int fxId, int fxVersion, const juce::String& programName, juce::MemoryBlock& destination)
{
    destination.reset();
    juce::MemoryOutputStream out (destination, false);
    out.write ("CcnK", 4);
    // 60 header bytes minus the 8 of the magic and this field, plus the chunk.
    writeBigEndian (out, (int) chunk.getSize() + 52);
    out.write ("FPCh", 4);
    writeBigEndian (out, 1);
    writeBigEndian (out, fxId);
    writeBigEndian (out, fxVersion);
    writeBigEndian (out, 1);

    char name[28];
    // The name field is space-padded and has no zero terminator: "Pad" is written as those 3 bytes
    // followed by 25 spaces, and longer names are cut at 28 bytes.
    std::memset (name, ' ', sizeof (name));
    const auto utf8 = programName.toStdString();
    std::memcpy (name, utf8.data(), juce::jmin (utf8.size(), sizeof (name)));
    out.write (name, sizeof (name));

    writeBigEndian (out, (int) chunk.getSize());
    out.write (chunk.getData(), chunk.getSize());
}

bool VekConversion::getChunkFromFxb (const void* data, size_t size, juce::MemoryBlock& chunk, int& fxId, int& fxVersion)
{
    return getChunk (data, size, "FBCh", bankHeaderSize, chunk, fxId, fxVersion);
}

bool VekConversion::getChunkFromFxp (const void* data, size_t size, juce::MemoryBlock& chunk, int& fxId, int& fxVersion)
{
    return getChunk (data, size, "FPCh", programHeaderSize, chunk, fxId, fxVersion);
}

VekConversion::PluginInfo VekConversion::getPluginInfo (const juce::XmlElement* root)
{
    PluginInfo info;
    if (root == nullptr)
        return info;

    // An "fxp"/"fxb" root takes its name and version from a first child "mod"; a "plugin" root
    // takes them from attributes. Any other root, or a null root, gives all fields empty.
    if (root->hasTagName ("fxp") || root->hasTagName ("fxb"))
    {
        info.kind = root->getTagName();
        if (auto* first = root->getFirstChildElement(); first != nullptr && first->hasTagName ("mod"))
        {
            info.name = first->getStringAttribute ("n");
            info.version = first->getStringAttribute ("v");
        }
    }
    else if (root->hasTagName ("plugin"))
    {
        info.name = root->getStringAttribute ("pluginName");
        info.version = root->getStringAttribute ("pluginVersion");
        // The kind is "fxb" when the fourth child is an fxb element, else "fxp" when the first
        // child is an fxp element, else it stays empty.
        auto* fourth = root->getNumChildElements() > 3 ? root->getChildElement (3) : nullptr;
        auto* first = root->getFirstChildElement();
        if (fourth != nullptr && fourth->hasTagName ("fxb"))
            info.kind = "fxb";
        else if (first != nullptr && first->hasTagName ("fxp"))
            info.kind = "fxp";
    }
    return info;
}

VekConversion::VersionInfo VekConversion::getVersionInfo (const juce::String& version)
{
    VersionInfo info;
    juce::StringArray parts;
    // "2.9.14" gives 2, 9, 14; "3" gives 3, 0, 0; a non-numeric part gives 0 for that field.
    parts.addTokens (version, ".", "");
    int* fields[] = { &info.major, &info.minor, &info.revision };
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        *fields[i] = parts[i].getIntValue();
    return info;
}

bool VekConversion::isValidUtf8 (const char* text, size_t length)
{
    // Rejects stray continuation bytes, lead bytes of 0xF8 and above, truncated sequences,
    // overlong forms, surrogates and code points above 0x10FFFF.
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) { ++i; continue; }

        size_t extra = 0;
        uint32_t codePoint = 0, smallest = 0;
        if ((lead & 0xe0) == 0xc0)      { extra = 1; codePoint = lead & 0x1fu; smallest = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { extra = 2; codePoint = lead & 0x0fu; smallest = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { extra = 3; codePoint = lead & 0x07u; smallest = 0x10000; }
        else return false;

        // Written as a subtraction rather than i + extra >= length; since i < length, the
        // expression cannot go negative.
        if (extra > length - i - 1)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned char next = bytes[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }
        // For example, C0 80 decodes to 0, below the two-byte minimum of 0x80, and ED A0 80
        // decodes to the surrogate D800; both are refused.
        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}
