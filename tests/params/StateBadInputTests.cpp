// Hostile or broken state chunks and files: refused or skipped, never a crash, never a read past
// the data, and the bank held before stays intact.
#include "TestSupport.h"
#include "core/ProbeModule.h"
#include "base/VekConversion.h"
#include "modules/VekProgramModule.h"
#include <gtest/gtest.h>

namespace
{
    // Serialises the whole bank through getBankData and returns it as text, so each test can
    // compare the state before and after hostile input as two strings.
    juce::String bankText (VekModule& root)
    {
        juce::MemoryBlock block;
        root.getBankData (block);
        return block.toString();
    }

    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        // Copies only the UTF-8 bytes, with no terminating zero, so the block's size is exactly
        // the text's byte count.
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    /** The bytes of a literal as they stand, malformed UTF-8 included. */
    template <size_t N>
    juce::MemoryBlock rawBytes (const char (&text)[N])
    {
        // N - 1 drops the literal's terminating zero, so a byte such as "\xca" really is the last
        // byte of the block.
        return juce::MemoryBlock (text, N - 1);
    }

    /** A bank opening depth elements, each written as given (after some text that comes first). */
    juce::MemoryBlock deeplyNested (int depth, const char* element = "<cm>", const char* before = "")
    {
        // The opening fxb and mod elements are real, so the parser gets past the root checks
        // before meeting the nesting; no element is ever closed.
        juce::MemoryOutputStream out;
        out << "<fxb><mod i=\"2\" n=\"harmovia\" v=\"2.9.0\">" << before;
        for (int i = 0; i < depth; ++i)
            out << element;
        return out.getMemoryBlock();
    }

    juce::MemoryBlock fileWith (const char* kind, int announcedSize, const juce::MemoryBlock& payload, size_t headerSize)
    {
        // Lays out an fx file: magic, byte-size field, kind, 1, the id 0x514C3032, 1, 1, padding,
        // then the chunk size and payload. Seven fields take 28 bytes, the padding takes
        // headerSize - 32 and the size field 4, so the payload starts at headerSize: with 160, the
        // size field sits at 156; with 60, at 56.
        juce::MemoryOutputStream out;
        out.write ("CcnK", 4);
        // The byte-size field counts everything after its own 8 leading bytes; the sum is taken in
        // 64 bits, so 0x7fffffff + 152 becomes 0x80000097 instead of overflowing a signed int.
        out.writeIntBigEndian ((int) (juce::uint32) ((juce::int64) announcedSize + (juce::int64) headerSize - 8)); // wraps like a 32-bit field
        out.write (kind, 4);
        out.writeIntBigEndian (1);
        out.writeIntBigEndian (0x514C3032);
        out.writeIntBigEndian (1);
        out.writeIntBigEndian (1);
        // headerSize must be at least 32 for the padding count to be meaningful.
        out.writeRepeatedByte (' ', headerSize - 32);
        out.writeIntBigEndian (announcedSize);
        out.write (payload.getData(), payload.getSize());
        return out.getMemoryBlock();
    }

    juce::MemoryBlock truncated (juce::MemoryBlock block, size_t size)
    {
        // jmin means the block only ever shrinks; asking for more than its size keeps it whole.
        block.setSize (juce::jmin (size, block.getSize()));
        return block;
    }
}

TEST (StateBadInput, BrokenChunksLeaveTheBankUntouched)
{
    juce::MemoryBlock random (4096);
    // A fixed seed gives the same 4096 bytes on every run, so a failure can be reproduced.
    juce::Random rng (1234);
    rng.fillBitsRandomly (random.getData(), random.getSize());

    struct Case { const char* label; juce::MemoryBlock data; };
    const Case cases[] = {
        { "empty", {} },
        { "one zero byte", juce::MemoryBlock (1, true) },
        { "not XML", bytesOf ("this is not a bank") },
        { "truncated XML", bytesOf ("<fxb><mod i=\"2\" n=\"harm") },
        { "random bytes", random },
        { "binary header only", bytesOf ("VC2!\x10\0\0\0") },
        { "deeply nested", deeplyNested (200000) },
        { "nested within limits but unknown", deeplyNested (60) },
        // Markup the parser reads differently from a plain scan, hiding the depth from one.
        { "nested behind \"/>\" in quoted values", deeplyNested (200000, "<a b=\"/>\">") },
        { "nested after close tags inside a comment", deeplyNested (200000, "<cm>", ("<!-- " + juce::String::repeatedString ("</", 200000) + " -->").toRawUTF8()) },
        { "close tags swallowed by broken escapes", deeplyNested (200000, "<cm>&#x</cm>") },
        { "other root", bytesOf ("<somethingElse/>") },
        { "fxb without module", bytesOf ("<fxb/>") },
        // A UTF-8 lead byte just before the end made JUCE's parser step over the terminator.
        { "lead byte at the end", rawBytes ("<f\xca") },
        // JUCE's parser loops forever on a processing instruction followed by text.
        { "processing instruction before text", bytesOf ("<fxb><?p?>t</fxb>") },
        { "DOCTYPE with entities", bytesOf ("<!DOCTYPE fxb [<!ENTITY a \"aaaaaaaa\">]><fxb>&a;</fxb>") },
        { "lead bytes inside a bank", rawBytes ("<fxb><mod i=\"2\" n=\"harmovia\" v=\"2.9.0\"><cm>\xff\xff</cm></mod></fxb>") },
    };

    Engine engine;
    // Renaming a program first makes the held bank differ from the default one, so a load that
    // fell back to defaults would also fail the comparison.
    engine.root->getProgramModule()->changeProgramName (1, "Keep me");
    const auto before = bankText (*engine.root);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each case is fed both as a bank chunk and as a chunk for program 1.
        engine.root->setBankData (c.data.getData(), (int) c.data.getSize());
        engine.root->setProgramData (1, c.data.getData(), (int) c.data.getSize());
        EXPECT_EQ (bankText (*engine.root), before);
    }
    // A null pointer with a non-zero size must be refused as well.
    engine.root->setBankData (nullptr, 100);
    EXPECT_EQ (bankText (*engine.root), before);
}

TEST (StateBadInput, UnknownIdsAndIndexesInsideAnAcceptedDocumentAreSkippedOneByOne)
{
    Engine engine;
    // Unknown module ids, a module without an id, program indexes out of range or missing, and
    // unknown or missing value ids all appear among entries that are valid.
    const char* text =
        "<fxb><mod i=\"2\" n=\"harmovia\" v=\"2.9.0\"><cm>"
        "<mod i=\"424242\"><glob><ps><pv i=\"0\" v=\"1\"/></ps></glob></mod>"
        "<mod><glob/></mod>"
        "<mod i=\"10000\"><pgms>"
        "<pgm i=\"500\"><ps><pv i=\"0\" v=\"9\"/></ps></pgm>"
        "<pgm i=\"-1\"><ps><pv i=\"0\" v=\"9\"/></ps></pgm>"
        "<pgm><ps><pv i=\"0\" v=\"9\"/></ps></pgm>"
        "<pgm i=\"3\"><ps><pv i=\"0\" v=\"9999\"/><pv i=\"77\" v=\"1\"/><pv v=\"1\"/><pv i=\"1\" v=\"42\"/></ps></pgm>"
        "</pgms></mod>"
        "<mod i=\"1000\"><ext><dom><val n=\"Applied\"/></dom></ext><glob><ps><pv i=\"0\" v=\"1000\"/></ps></glob></mod>"
        "</cm></mod></fxb>";
    engine.root->setBankData (text, (int) std::strlen (text));

    auto* probe = engine.root->probe;
    // 9999 names no value of parameter 0, so it keeps index 0; the pv with i="77" and the pv
    // without i are skipped, yet i="1" still takes 42.
    EXPECT_EQ (probe->programParameter (3, 0)->getValueIndex(), 0) << "unknown value id skipped";
    EXPECT_EQ (probe->programParameter (3, 1)->getValueIndex(), 42) << "the rest still applies";
    EXPECT_EQ (engine.root->getProgramModule()->getProgramName (0), "Applied");
    EXPECT_EQ (engine.root->getProgramModule()->getCurrentProgramIndex(), 0);
}

TEST (StateBadInput, BrokenFilesAreRefusedWithoutReadingPastTheirEnd)
{
    Engine engine;
    juce::MemoryBlock goodChunk;
    // The chunk is taken before the rename, so every file carries a bank that differs from the one
    // held; accepting it would undo "Keep me".
    engine.root->getBankData (goodChunk);
    engine.root->getProgramModule()->changeProgramName (1, "Keep me");
    const auto before = bankText (*engine.root);

    struct Case { const char* label; juce::MemoryBlock bytes; bool bank; };
    const Case cases[] = {
        { "empty file", {}, true },
        { "bank header cut at 100 bytes", truncated (fileWith ("FBCh", (int) goodChunk.getSize(), goodChunk, 160), 100), true },
        { "program header cut at 59 bytes", truncated (fileWith ("FPCh", 10, {}, 60), 59), false },
        { "size field far beyond the data", fileWith ("FBCh", 0x7fffffff, bytesOf ("<fxb>"), 160), true },
        { "negative size field", fileWith ("FBCh", -5, goodChunk, 160), true },
        { "chunk cut short", truncated (fileWith ("FBCh", (int) goodChunk.getSize(), goodChunk, 160), 400), true },
        { "wrong magic", fileWith ("XXXX", (int) goodChunk.getSize(), goodChunk, 160), true },
        { "program file given as bank", fileWith ("FPCh", (int) goodChunk.getSize(), goodChunk, 60), true },
        { "bank file given as program", fileWith ("FBCh", (int) goodChunk.getSize(), goodChunk, 160), false },
    };

    // A Uuid in the name keeps runs running side by side from sharing a file.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("harmovia-bad-" + juce::Uuid().toString() + ".fx");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The write result is not required for the empty case; create() then leaves a zero-length
        // file, so the load sees an empty file rather than a missing one.
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()) || c.bytes.getSize() == 0);
        if (c.bytes.getSize() == 0)
            file.create();
        const bool loaded = c.bank ? engine.root->loadBank (file) : engine.root->loadProgram (1, file);
        EXPECT_FALSE (loaded) << "a file without a usable chunk is a failed load, not a success";
        EXPECT_EQ (bankText (*engine.root), before);
    }
    file.deleteFile();
    // After deleteFile the path names no file, which both loaders must report as failure.
    EXPECT_FALSE (engine.root->loadBank (file)) << "a missing file reports failure";
    EXPECT_FALSE (engine.root->loadProgram (0, file));
    EXPECT_EQ (bankText (*engine.root), before);
}

TEST (StateBadInput, ChunkReadersNeverTrustTheSizeField)
{
    // The size field claims 1 GiB, but only the 6 bytes of "<fxb/>" follow the 160-byte header.
    const auto lying = fileWith ("FBCh", 1 << 30, bytesOf ("<fxb/>"), 160);
    juce::MemoryBlock chunk;
    int fxId = 0, fxVersion = 0;
    ASSERT_TRUE (VekConversion::getChunkFromFxb (lying.getData(), lying.getSize(), chunk, fxId, fxVersion));
    EXPECT_EQ (chunk.getSize(), 6u) << "only the bytes that exist";
    EXPECT_EQ (fxId, 0x514C3032);
    // 159 bytes stop one short of the header's end, so the size field is incomplete; the refusal
    // also leaves the chunk empty.
    EXPECT_FALSE (VekConversion::getChunkFromFxb (lying.getData(), 159, chunk, fxId, fxVersion));
    EXPECT_EQ (chunk.getSize(), 0u);
    // A null pointer with a non-zero size is refused without being read.
    EXPECT_FALSE (VekConversion::getChunkFromFxp (nullptr, 1000, chunk, fxId, fxVersion));
}

TEST (StateBadInput, Utf8CheckRefusesWhatJuceWouldMisread)
{
    struct Case { const char* bytes; size_t length; bool valid; };
    const Case cases[] = {
        { "plain ASCII", 11, true },
        { "gr\xc3\xbc\xc3\x9f", 6, true },          // two-byte sequences
        { "\xe2\x82\xac \xf0\x9f\x8e\xb9", 8, true }, // three and four bytes
        { "", 0, true },
        { "\xca", 1, false },                           // lead byte at the very end
        { "a\xe2\x82", 3, false },                     // sequence cut short
        { "\xff\xfe", 2, false },                      // bytes that lead nothing
        { "\x80", 1, false },                           // continuation without a lead
        { "\xc0\xaf", 2, false },                      // overlong form of '/'
        { "\xed\xa0\x80", 3, false },                 // UTF-16 surrogate
        { "\xf4\x90\x80\x80", 4, false },            // beyond U+10FFFF
        { "\xc3(", 2, false },                          // lead followed by ASCII
    };
    for (const auto& c : cases)
        EXPECT_EQ (VekConversion::isValidUtf8 (c.bytes, c.length), c.valid) << juce::String::toHexString (c.bytes, (int) c.length);
}
