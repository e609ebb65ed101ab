// Builds the factory bank archive from its readable sources:
//   make_factory_bank SKELETON.xml PROGRAMS.tsv OUT.zip
// SKELETON.xml is the bank document without the per-program tables. PROGRAMS.tsv has one row
// per program: index, name, then one column per module id named in the header row, holding
// that program's parameter values (value ids, space separated). The result is a zip archive
// holding "factory.fxb".
#include "base/VekConversion.h"
#include <iostream>

namespace
{
    // Searches depth first, checking the element itself before its children, and returns the first
    // "mod" element whose "i" attribute equals the id; elements with no "i" read as −1.
    juce::XmlElement* findModule (juce::XmlElement& element, int moduleId)
    {
        if (element.hasTagName ("mod") && element.getIntAttribute ("i", -1) == moduleId)
            return &element;
        for (auto* child : element.getChildIterator())
            if (auto* found = findModule (*child, moduleId))
                return found;
        return nullptr;
    }

    // Program tables go after "ext" and "glob" and before "cm", as the plug-in writes them.
    juce::XmlElement* insertPrograms (juce::XmlElement& module)
    {
        // The new element goes into the module, which takes ownership of it when it is inserted.
        auto* programs = new juce::XmlElement ("pgms");
        int position = 0;
        // Counts the children before the first "cm"; with no "cm" the position is the number of
        // children, so the table goes at the end.
        for (auto* child : module.getChildIterator())
        {
            if (child->hasTagName ("cm"))
                break;
            ++position;
        }
        module.insertChildElement (programs, position);
        return programs;
    }

    // Returns 1 so that main can return its result as the exit code.
    int fail (const juce::String& message)
    {
        std::cerr << "make_factory_bank: " << message << std::endl;
        return 1;
    }
}

int main (int argc, char** argv)
{
    if (argc != 4)
        return fail ("usage: make_factory_bank SKELETON.xml PROGRAMS.tsv OUT.zip");

    auto document = juce::parseXML (juce::File (argv[1]));
    if (document == nullptr || ! document->hasTagName ("fxb"))
        return fail ("cannot read the bank skeleton " + juce::String (argv[1]));

    juce::StringArray lines;
    juce::File (argv[2]).readLines (lines);
    // Blank lines are dropped, so they are neither header rows nor program rows.
    lines.removeEmptyStrings();

    std::vector<int> columnModules;
    std::map<int, juce::XmlElement*> programTables;
    // Module 1000 holds the list of program names under ext/dom; each row adds one name to it.
    auto* programModule = findModule (*document, 1000);
    auto* names = programModule != nullptr ? programModule->getChildByName ("ext") : nullptr;
    names = names != nullptr ? names->getChildByName ("dom") : nullptr;
    if (names == nullptr)
        return fail ("the skeleton has no program name list (module 1000, ext/dom)");

    int rows = 0;
    for (const auto& line : lines)
    {
        // Lines starting with "#" are comments.
        if (line.startsWith ("#"))
            continue;
        juce::StringArray fields;
        fields.addTokens (line, "\t", "");
        // The header row names the module ids from its third field on, and each named module gets
        // a new "pgms" table for the rows that follow.
        if (fields[0] == "program")
        {
            for (int c = 2; c < fields.size(); ++c)
            {
                const int moduleId = fields[c].getIntValue();
                auto* module = findModule (*document, moduleId);
                if (module == nullptr)
                    return fail ("no module " + fields[c] + " in the skeleton");
                columnModules.push_back (moduleId);
                programTables[moduleId] = insertPrograms (*module);
            }
            continue;
        }
        // A program row needs the index, the name and one field per module column; a program row
        // that comes before the header must therefore have exactly two fields.
        if (fields.size() != 2 + (int) columnModules.size())
            return fail ("wrong number of columns: " + line);

        // For example, the row "5, Pad, 3 0 7" with one module column adds val i=5 n=Pad, and pgm
        // i=5 with pv i=0 v=3, pv i=1 v=0, pv i=2 v=7.
        const int program = fields[0].getIntValue();
        auto* name = names->createNewChildElement ("val");
        name->setAttribute ("i", program);
        name->setAttribute ("n", fields[1]);

        for (size_t c = 0; c < columnModules.size(); ++c)
        {
            auto* pgm = programTables[columnModules[c]]->createNewChildElement ("pgm");
            pgm->setAttribute ("i", program);
            auto* ps = pgm->createNewChildElement ("ps");
            juce::StringArray values;
            values.addTokens (fields[2 + (int) c], " ", "");
            // Double spaces would give empty tokens; they are removed so that the pv indexes count
            // values only.
            values.removeEmptyStrings();
            for (int k = 0; k < values.size(); ++k)
            {
                auto* pv = ps->createNewChildElement ("pv");
                pv->setAttribute ("i", k);
                pv->setAttribute ("v", values[k].getIntValue());
            }
        }
        ++rows;
    }
    // Only data rows are counted: the header row and comment lines are not.
    if (rows != 128)
        return fail ("expected 128 programs, found " + juce::String (rows));

    juce::MemoryBlock chunk, bank;
    // The XML document is made into a binary chunk, and the chunk is then wrapped as an fxb bank.
    VekConversion::copyXmlToBinary (*document, chunk);
    VekConversion::copyChunkToFxb (chunk, 0x514C3032 /* 'QL02' */, 1, bank);

    juce::ZipFile::Builder builder;
    // The stream is given the bank's data and added at compression level 9, with a fixed entry
    // time.
    builder.addEntry (new juce::MemoryInputStream (bank, true), 9, "factory.fxb", juce::Time (2022, 6, 26, 0, 0));
    juce::File out (argv[3]);
    // A JUCE FileOutputStream appends to a file that exists already, so the old archive is deleted
    // first.
    out.deleteFile();
    juce::FileOutputStream stream (out);
    if (! stream.openedOk() || ! builder.writeToStream (stream, nullptr))
        return fail ("cannot write " + out.getFullPathName());
    return 0;
}
