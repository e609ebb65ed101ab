/*
 * Runs an Engine whose root holds a program module and a ProbeModule that stands where the space
 * module goes. It checks factory presets, the bank XML, the byte layout of saved bank and program
 * files, bank round trips, loading one program's file into another slot, renaming, selecting a
 * program from the editor, and refusing foreign documents. Bank text is compared through
 * getBankData, which fills a MemoryBlock with the XML chunk. Changes that travel as messages are
 * checked only after deliverMessages().
 */
#include "TestSupport.h"
#include "core/ProbeModule.h"
#include "base/VekConversion.h"
#include "modules/VekProgramModule.h"
#include <gtest/gtest.h>

namespace
{
    juce::File tempFile (const juce::String& name)
    {
        // All files go into one subfolder of the system temp folder; creating it again when it
        // already exists is harmless.
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("harmovia-tests");
        folder.createDirectory();
        return folder.getChildFile (juce::Uuid().toString() + "-" + name); // tests run in parallel processes
    }

    int bigEndianAt (const juce::MemoryBlock& bytes, size_t offset)
    {
        // Reads a 32-bit big-endian integer at a byte offset, the order the bank and program file
        // headers use.
        return (int) juce::ByteOrder::bigEndianInt (static_cast<const char*> (bytes.getData()) + offset);
    }

    juce::String bankText (VekModule& root)
    {
        juce::MemoryBlock block;
        root.getBankData (block);
        // The chunk's bytes are read as UTF-8 so whole banks can be compared as strings.
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
    }

    void setProbeValue (ProbeModule& probe, int program, int parameter, int valueIndex)
    {
        auto* p = probe.programParameter (program, parameter);
        // Picks a value by its index in the parameter's domain, so tests can set and check plain
        // index numbers.
        p->setValue (p->getDomain()->getValues()[(size_t) valueIndex], 0, false, false);
    }
}

TEST (Programs, FactoryBankLoadsItsNamesAndValues)
{
    Engine engine;
    auto* programs = engine.root->getProgramModule();
    // Before any load, all 128 programs have the name "Untitled " followed by their index.
    EXPECT_EQ (programs->getNumPrograms(), 128);
    EXPECT_EQ (programs->getProgramName (0), "Untitled 0");

    engine.root->loadFactoryPresets();
    // Messages are delivered first, so the queued changes from the load reach every module before
    // anything is checked.
    deliverMessages();
    struct Case { int program; const char* name; };
    for (auto c : { Case { 0, "EDU-C Major Scale" }, Case { 1, "EDU-C Major Chord" }, Case { 13, "BLUES-Dark 4 Open in G" },
                    Case { 23, "CLASS-LoHi Whole" }, Case { 41, "IDM-Darker 4 Open" }, Case { 42, "Untitled 42" },
                    Case { 127, "Untitled 127" } })
        EXPECT_EQ (programs->getProgramName (c.program), c.name);
    // Index 128 is one past the last program and gives an empty name.
    EXPECT_EQ (programs->getProgramName (128), "") << "out of range reads nothing";
    EXPECT_EQ (programs->getCurrentProgramIndex(), 0);

    // The probe sits where the space module will: its first program values come from the bank.
    auto* probe = engine.root->probe;
    // These ids match the factory table in FactoryBankTests: program 1 starts with 0, 1, and
    // program 13 starts with 17 and has 11 third.
    EXPECT_EQ (probe->programParameter (1, 0)->getValue()->getId(), 0);
    EXPECT_EQ (probe->programParameter (1, 1)->getValue()->getId(), 1);
    EXPECT_EQ (probe->programParameter (13, 0)->getValue()->getId(), 17);
    EXPECT_EQ (probe->programParameter (13, 2)->getValue()->getId(), 11);
}

TEST (Programs, BankXmlHasTheModuleLayout)
{
    Engine engine;
    // The ampersand and angle brackets must survive XML escaping and come back as written.
    engine.root->getProgramModule()->changeProgramName (2, "Second & <third>");
    juce::MemoryBlock block;
    engine.root->getBankData (block);
    ASSERT_GT (block.getSize(), 0u);
    // The chunk ends with exactly one zero byte after the XML text.
    EXPECT_EQ (static_cast<const char*> (block.getData())[block.getSize() - 1], 0) << "one trailing zero byte";

    auto xml = VekConversion::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("fxb"));
    auto* root = xml->getFirstChildElement();
    // The root element's first child carries the id 2, the product name and the version in its i,
    // n and v attributes.
    EXPECT_EQ (root->getStringAttribute ("i"), "2");
    EXPECT_EQ (root->getStringAttribute ("n"), "harmovia");
    EXPECT_EQ (root->getStringAttribute ("v"), "2.9.20220726.1");
    auto* children = root->getChildByName ("cm");
    ASSERT_NE (children, nullptr);
    // Child modules sit under "cm" and are found by their i attribute. The program module has id
    // 1000.
    auto* programModule = children->getChildByAttribute ("i", "1000");
    ASSERT_NE (programModule, nullptr);
    // Program names are saved as a dom with one val per program, in program order.
    auto* names = programModule->getChildByName ("ext")->getChildByName ("dom");
    ASSERT_EQ (names->getNumChildElements(), 128);
    EXPECT_EQ (names->getChildElement (2)->getStringAttribute ("n"), "Second & <third>");
    EXPECT_NE (programModule->getChildByName ("glob"), nullptr);

    auto* probe = children->getChildByAttribute ("i", juce::String (ProbeModule::probeId));
    ASSERT_NE (probe, nullptr);
    // The probe saves one child under "pgms" for each of the 128 programs.
    EXPECT_EQ (probe->getChildByName ("pgms")->getNumChildElements(), 128);
    EXPECT_FALSE (block.toString().contains ("<?xml")) << "no XML header";
}

TEST (Programs, BankAndProgramFilesHaveTheirByteLayout)
{
    Engine engine;
    const auto bankFile = tempFile ("bank.fxb");
    ASSERT_TRUE (engine.root->saveBank (bankFile));
    juce::MemoryBlock bank;
    ASSERT_TRUE (bankFile.loadFileAsData (bank));
    juce::MemoryBlock chunk;
    engine.root->getBankData (chunk);

    EXPECT_EQ (juce::String (static_cast<const char*> (bank.getData()), 4), "CcnK");
    // The size field at offset 4 counts every byte after the first eight: 160 + chunk - 8 = chunk
    // + 152.
    EXPECT_EQ (bigEndianAt (bank, 4), (int) chunk.getSize() + 152);
    EXPECT_EQ (juce::String (static_cast<const char*> (bank.getData()) + 8, 4), "FBCh");
    EXPECT_EQ (bigEndianAt (bank, 12), 1);
    EXPECT_EQ (bigEndianAt (bank, 16), 0x514C3032);
    EXPECT_EQ (bigEndianAt (bank, 20), 1);
    EXPECT_EQ (bigEndianAt (bank, 24), 8);
    // Offsets 28 to 155 are 128 reserved bytes that must all be zero.
    for (size_t i = 28; i < 156; ++i)
        ASSERT_EQ (bank[i], 0) << "reserved byte " << i;
    // The chunk's size sits at offset 156, and the chunk itself starts at 160, right after it.
    EXPECT_EQ (bigEndianAt (bank, 156), (int) chunk.getSize());
    EXPECT_EQ (bank.getSize(), 160 + chunk.getSize());
    EXPECT_EQ (std::memcmp (static_cast<const char*> (bank.getData()) + 160, chunk.getData(), chunk.getSize()), 0);

    const auto programFile = tempFile ("program.fxp");
    ASSERT_TRUE (engine.root->saveProgram (3, programFile));
    juce::MemoryBlock program, programChunk;
    ASSERT_TRUE (programFile.loadFileAsData (program));
    engine.root->getProgramData (3, programChunk);
    EXPECT_EQ (juce::String (static_cast<const char*> (program.getData()) + 8, 4), "FPCh");
    // A program file is 60 bytes plus its chunk, so the size field holds 60 + chunk - 8 = chunk +
    // 52.
    EXPECT_EQ (bigEndianAt (program, 4), (int) programChunk.getSize() + 52);
    EXPECT_EQ (bigEndianAt (program, 24), 1);
    // Offsets 28 to 55 are a 28-byte name field filled with spaces. The chunk size follows at 56,
    // and the chunk starts at 60.
    EXPECT_EQ (juce::String (static_cast<const char*> (program.getData()) + 28, 28), juce::String::repeatedString (" ", 28));
    EXPECT_EQ (bigEndianAt (program, 56), (int) programChunk.getSize());
    EXPECT_EQ (program.getSize(), 60 + programChunk.getSize());

    bankFile.deleteFile();
    programFile.deleteFile();
}

TEST (Programs, ABankSavedAndLoadedBackRestoresNamesValuesAndTheCurrentProgram)
{
    Engine source;
    auto* programs = source.root->getProgramModule();
    programs->changeProgramName (0, "Zero");
    programs->changeProgramName (127, "Last");
    // The changes touch the first and the last program and select program 4, so a partial restore
    // would show up.
    setProbeValue (*source.root->probe, 0, 0, 12);
    setProbeValue (*source.root->probe, 127, 2, 99);
    programs->setCurrentProgramValue (4, VekMessage::buildContext (FromHost, HostProgramChange));
    const auto file = tempFile ("roundtrip.fxb");
    ASSERT_TRUE (source.root->saveBank (file));

    Engine target;
    ASSERT_TRUE (target.root->loadBank (file));
    deliverMessages();
    EXPECT_EQ (target.root->getProgramModule()->getProgramName (0), "Zero");
    EXPECT_EQ (target.root->getProgramModule()->getProgramName (127), "Last");
    EXPECT_EQ (target.root->probe->programParameter (0, 0)->getValueIndex(), 12);
    EXPECT_EQ (target.root->probe->programParameter (127, 2)->getValueIndex(), 99);
    EXPECT_EQ (target.root->getProgramModule()->getCurrentProgramIndex(), 4);
    // Loading restores the selector, and the probe has to switch to the same program.
    EXPECT_EQ (target.root->probe->getCurrentProgramIndex(), 4) << "the tree follows the restored selector";
    // After the load, the whole bank text must equal the source's, byte for byte.
    EXPECT_EQ (bankText (*target.root), bankText (*source.root));
    file.deleteFile();
}

TEST (Programs, AProgramFileFromProgramFiveLoadsIntoProgramNine)
{
    Engine engine;
    auto* programs = engine.root->getProgramModule();
    auto* probe = engine.root->probe;
    programs->changeProgramName (5, "Five");
    setProbeValue (*probe, 5, 0, 55);
    setProbeValue (*probe, 5, 1, 5);
    const auto file = tempFile ("five.fxp");
    ASSERT_TRUE (engine.root->saveProgram (5, file));

    // Program 5 is changed after the save, so the later checks can tell the file's values from the
    // live ones.
    setProbeValue (*probe, 5, 0, 1); // program 5 moves on after saving
    programs->setCurrentProgramValue (9, VekMessage::buildContext (FromHost, HostProgramChange));
    // The file is loaded into slot 9, not into 5. Its name and values land in program 9.
    ASSERT_TRUE (engine.root->loadProgram (9, file));
    deliverMessages();

    EXPECT_EQ (programs->getProgramName (9), "Five");
    EXPECT_EQ (probe->programParameter (9, 0)->getValueIndex(), 55);
    EXPECT_EQ (probe->programParameter (9, 1)->getValueIndex(), 5);
    EXPECT_EQ (probe->programParameter (5, 0)->getValueIndex(), 1) << "program 5 is untouched";
    // Program 5 still has the name it was given before the save.
    EXPECT_EQ (programs->getProgramName (5), "Five");
    file.deleteFile();
}

TEST (Programs, RenamingAnnouncesTheNewLabelWithoutSelectingTheProgram)
{
    Engine engine;
    auto* programs = engine.root->getProgramModule();
    RecordingSink sink;
    programs->getProgramParameter()->addMessageSink (&sink);
    programs->changeProgramName (3, "Three");
    deliverMessages();
    EXPECT_EQ (programs->getProgramName (3), "Three");
    // Renaming sends DomainDisplayValuesChanged through the selector parameter, but the current
    // program stays 0.
    EXPECT_EQ (programs->getCurrentProgramIndex(), 0);
    EXPECT_GE (sink.count (DomainDisplayValuesChanged), 1);
    programs->getProgramParameter()->removeMessageSink (&sink);
}

TEST (Programs, SelectingAProgramFromTheEditorSwitchesTheTreeOnDelivery)
{
    Engine engine;
    auto* programs = engine.root->getProgramModule();
    auto* selector = programs->getProgramParameter();
    selector->setValue (selector->getDomain()->getValues()[6], VekMessage::buildContext (FromEditor, ReasonNone), false, true);
    // Setting the selector only queues a message. The probe switches when the message is
    // delivered.
    EXPECT_EQ (engine.root->probe->getCurrentProgramIndex(), 0) << "the switch waits for the message";
    deliverMessages();
    EXPECT_EQ (engine.root->probe->getCurrentProgramIndex(), 6);
}

TEST (Programs, DocumentsOfOtherProductsVersionsOrKindsAreIgnored)
{
    struct Case { const char* label; const char* text; bool accepted; };
    // A document is accepted only with the right product name, an fxb root, a version present and
    // major version 2. Every rejected case must leave the bank text unchanged.
    const Case cases[] = {
        { "current version", "<fxb><mod i=\"2\" n=\"harmovia\" v=\"2.9.1\"><cm><mod i=\"1000\"><ext><dom><val n=\"Changed\"/></dom></ext></mod></cm></mod></fxb>", true },
        { "older 2.x", "<fxb><mod i=\"2\" n=\"harmovia\" v=\"2.0.349\"><cm><mod i=\"1000\"><ext><dom><val n=\"Changed\"/></dom></ext></mod></cm></mod></fxb>", true },
        { "major 1", "<fxb><mod i=\"2\" n=\"harmovia\" v=\"1.4.0\"><cm><mod i=\"1000\"><ext><dom><val n=\"Changed\"/></dom></ext></mod></cm></mod></fxb>", false },
        { "future major", "<fxb><mod i=\"2\" n=\"harmovia\" v=\"3.0.0\"><cm><mod i=\"1000\"><ext><dom><val n=\"Changed\"/></dom></ext></mod></cm></mod></fxb>", false },
        { "other product", "<fxb><mod i=\"2\" n=\"otherthing\" v=\"2.9.0\"><cm><mod i=\"1000\"><ext><dom><val n=\"Changed\"/></dom></ext></mod></cm></mod></fxb>", false },
        { "program document as bank", "<fxp><mod i=\"2\" n=\"harmovia\" v=\"2.9.0\"><cm><mod i=\"1000\"><ext><val n=\"Changed\"/></ext></mod></cm></mod></fxp>", false },
        { "no version", "<fxb><mod i=\"2\" n=\"harmovia\"><cm><mod i=\"1000\"><ext><dom><val n=\"Changed\"/></dom></ext></mod></cm></mod></fxb>", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Engine engine;
        const auto before = bankText (*engine.root);
        // Text is passed with its exact length and no trailing zero.
        engine.root->setBankData (c.text, (int) std::strlen (c.text));
        EXPECT_EQ (engine.root->getProgramModule()->getProgramName (0) == "Changed", c.accepted);
        if (! c.accepted)
        {
            EXPECT_EQ (bankText (*engine.root), before);
        }
    }
}

TEST (Programs, StateDataMayCarryJucesBinaryHeaderOrATrailingZero)
{
    // The same document is encoded two ways: once after a two-int header (a tag, then the text's
    // byte count plus one), and once bare with the zero terminator that writeString adds.
    const juce::String document = "<fxb><mod i=\"2\" n=\"harmovia\" v=\"2.9.0\"><cm><mod i=\"1000\"><ext><dom><val n=\"Header\"/></dom></ext></mod></cm></mod></fxb>";
    juce::MemoryBlock withHeader;
    {
        // The stream lives in its own scope, so it is finished and the block has its final size
        // before it is read.
        juce::MemoryOutputStream out (withHeader, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) document.getNumBytesAsUTF8() + 1);
        out.writeString (document);
    }
    juce::MemoryBlock withZero;
    {
        juce::MemoryOutputStream out (withZero, false);
        out.writeString (document);
    }
    for (auto* block : { &withHeader, &withZero })
    {
        Engine engine;
        engine.root->setBankData (block->getData(), (int) block->getSize());
        EXPECT_EQ (engine.root->getProgramModule()->getProgramName (0), "Header");
    }
}
