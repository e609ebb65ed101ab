/*
 * Builds the synth's 64 voices, joins the shared built-in sounds into its list once, at the first
 * playback rate, and loads zipped banks. A bank's sounds are first built into a local array by the
 * static loaders, which need no synth, and only then added; a zipped bank's entry 0 picks sampler
 * or wavetable loading.
 */
#include "VekSynth.h"
#include "VekWavetable.h"
#include "base/VekConversion.h"

VekSynth::VekSynth() : builtIn (VekBuiltInSounds::share())
{
    for (int i = 0; i < numVoices; ++i)
        addVoice (new VekSamplerVoice());
}

void VekSynth::addSounds (const juce::ReferenceCountedArray<juce::SynthesiserSound>& toAdd)
{
    for (auto* sound : toAdd)
        addSound (sound);
}

void VekSynth::setCurrentPlaybackSampleRate (double sampleRate)
{
    if (! hasBuiltInSounds && builtIn != nullptr)
    {
        // The wait happens before the lock is taken, so the audio thread is not held while the
        // built-in sounds are still being made.
        auto all = builtIn->waitForSounds(); // before any bank added since
        const juce::ScopedLock sl (lock);
        // The built-in sounds come first and banks added earlier follow; the swap under the
        // synth's lock replaces the whole list at once.
        all.addArray (sounds);
        sounds.swapWith (all);
        // Set once, so a later change of rate does not add the built-in sounds a second time.
        hasBuiltInSounds = true;
    }
    juce::Synthesiser::setCurrentPlaybackSampleRate (sampleRate);
}

void VekSynth::AddSoundBank (juce::InputStream* stream)
{
    if (stream == nullptr)
        return;
    juce::ReferenceCountedArray<juce::SynthesiserSound> loaded;
    loadSoundBank (*stream, loaded);
    addSounds (loaded);
}

void VekSynth::AddSamplerSoundBank (juce::XmlElement* root, juce::ZipFile* zip)
{
    if (root == nullptr || zip == nullptr)
        return;
    juce::ReferenceCountedArray<juce::SynthesiserSound> loaded;
    loadSamplerSoundBank (*root, *zip, loaded);
    addSounds (loaded);
}

void VekSynth::AddWaveTableSoundBank (juce::XmlElement* root)
{
    if (root == nullptr)
        return;
    juce::ReferenceCountedArray<juce::SynthesiserSound> loaded;
    loadWaveTableSoundBank (*root, loaded);
    addSounds (loaded);
}

void VekSynth::loadSoundBank (juce::InputStream& stream, juce::ReferenceCountedArray<juce::SynthesiserSound>& out,
                              const std::atomic<bool>* cancelled, const std::atomic<int>* threads)
{
    juce::ZipFile zip (stream);
    if (zip.getNumEntries() < 1)
        return;
    std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (0));
    if (entry == nullptr || entry->getTotalLength() > 1024 * 1024)
        return; // a sound bank description is a few lines of XML
    juce::MemoryBlock text;
    entry->readIntoMemoryBlock (text);
    auto root = VekConversion::parseForeignXml (static_cast<const char*> (text.getData()), text.getSize());
    if (root == nullptr || ! root->hasTagName ("soundBank"))
        return;
    // A bank without a type attribute is a sampler bank; any other type adds no sounds.
    const auto type = root->getStringAttribute ("type", "sampler");
    if (type == "sampler")
        loadSamplerSoundBank (*root, zip, out);
    else if (type == "wavetable")
        loadWaveTableSoundBank (*root, out, cancelled, threads);
}

void VekSynth::loadSamplerSoundBank (const juce::XmlElement& root, juce::ZipFile& zip, juce::ReferenceCountedArray<juce::SynthesiserSound>& out)
{
    const double attack = root.getDoubleAttribute ("attackTime", 0.01);
    const double release = root.getDoubleAttribute ("releaseTime", 0.1);
    const double maxDuration = root.getDoubleAttribute ("maxDuration", 10.0);
    auto* list = root.getChildByName ("sounds");
    if (list == nullptr)
        return;
    juce::WavAudioFormat wav;
    int k = 0;
    for (auto* sound : list->getChildWithTagNameIterator ("sound"))
    {
        // k counts every sound element and goes up before any skip, so the third sound always
        // reads zip entry 3, entry 0 being the XML.
        ++k;
        const int rootNote = juce::jlimit (0, 127, sound->getIntAttribute ("rootMidiNote", 0));
        const int first = juce::jlimit (0, 127, sound->getIntAttribute ("firstMidiNote", rootNote));
        const int last = juce::jlimit (0, 127, sound->getIntAttribute ("lastMidiNote", rootNote));
        // Once k reaches the number of entries, this sound and every later one are skipped.
        if (k >= zip.getNumEntries())
            continue;
        // With true, the reader takes the entry stream, and a failed open deletes it.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (zip.createStreamForEntry (k), true));
        if (reader == nullptr)
            continue; // an unreadable sample makes no sound
        juce::BigInteger notes;
        // firstMidiNote 60 and lastMidiNote 64 set notes 60 to 64; first above last leaves the set
        // empty, and the sound, still added, answers no note.
        if (first <= last)
            notes.setRange (first, last - first + 1, true);
        // Sampler sounds from a bank never loop.
        out.add (new VekSamplerSound (sound->getStringAttribute ("name", "untitled"), *reader, notes, rootNote,
                                      attack, release, maxDuration, false));
    }
}

void VekSynth::loadWaveTableSoundBank (const juce::XmlElement& root, juce::ReferenceCountedArray<juce::SynthesiserSound>& out,
                                       const std::atomic<bool>* cancelled, const std::atomic<int>* threads)
{
    VekWavetable::createSoundsOfBank (root, out, cancelled, threads);
}
