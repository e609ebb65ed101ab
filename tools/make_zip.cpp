// Zips files in the order given, each under its own file name: make_zip OUT.zip FILE...
#include <juce_core/juce_core.h>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: make_zip OUT.zip FILE..." << std::endl;
        return 2;
    }
    juce::ZipFile::Builder builder;
    for (int i = 2; i < argc; ++i)
    {
        const juce::File file (argv[i]);
        if (! file.existsAsFile())
        {
            std::cerr << "make_zip: no such file " << argv[i] << std::endl;
            return 1;
        }
        builder.addFile (file, 9, file.getFileName());
    }
    juce::File out (argv[1]);
    out.deleteFile();
    juce::FileOutputStream stream (out);
    return stream.openedOk() && builder.writeToStream (stream, nullptr) ? 0 : 1;
}
