/*
 * Opens the audio files a render reads and writes through a juce::AudioFormatManager, turning each
 * failure into a message that names the file by its role. openAudioInput checks the path, tries
 * JUCE's readers, and falls back to a 64-bit-float WAV reader built from the parsed WAV layout. It
 * also cuts a truncated WAV to the frames present and limits channels and sample rate.
 * openAudioOutput picks the format from the extension and a bit depth from the input's, then hands
 * the opened stream to the writer. describeInput and formatDuration build summary text; isSameFile
 * compares files by their stat identity.
 */
#include "AudioFiles.h"

#include "WavLayout.h"

#include <sys/stat.h>

OpenedInput openAudioInput (juce::AudioFormatManager& formats, const juce::File& file, const juce::String& role)
{
    OpenedInput opened;
    const auto name = file.getFullPathName();
    // The path checks come first, so a folder, a missing file and an unreadable file each get
    // their own message before any reader is tried.
    if (file.isDirectory())
        opened.error = role + " '" + name + "' is a folder, not an audio file";
    else if (! file.existsAsFile())
        opened.error = role + " '" + name + "': no such file";
    else if (! file.hasReadAccess())
        opened.error = role + " '" + name + "': no permission to read it";
    if (opened.error.isNotEmpty())
        return opened;

    // createReaderFor yields nullptr when no registered format reads the file. The WAV layout is
    // parsed either way, because the truncation check below needs it too.
    opened.reader.reset (formats.createReaderFor (file));
    const auto wav = readWavLayout (file);
    // The fallback runs only when JUCE failed and the header says WAV. If createFloat64WavReader
    // also fails, the message names the coding the layout describes.
    if (opened.reader == nullptr && wav.isWav)
    {
        opened.reader = createFloat64WavReader (file, wav);
        if (opened.reader == nullptr)
        {
            opened.error = role + " '" + name + "' is a WAV file with " + describeWavCoding (wav)
                           + " data, which cannot be read; convert it to 16- or 24-bit integer or 32-bit float WAV";
            return opened;
        }
    }
    if (opened.reader == nullptr)
    {
        opened.error = role + " '" + name + "': not a readable audio file (WAV, FLAC, AIFF or Ogg Vorbis)";
        return opened;
    }
    // framesPresent below the header's length means the data ends early. Lowering lengthInSamples
    // makes reads stop at the real end, so the output gets that length. The rate guard only keeps
    // the message's division away from zero. Example: at 48000 Hz with 480000 frames promised and
    // 240000 present, the message reads "5.00 s of 10.00 s".
    if (wav.isWav && wav.dataStart > 0 && wav.framesPresent < opened.reader->lengthInSamples)
    {
        // JUCE would pad the missing part with silence; the output keeps only what is there.
        const double rate = opened.reader->sampleRate > 0.0 ? opened.reader->sampleRate : 1.0;
        opened.warning = role + " '" + name + "' is truncated: read " + juce::String (wav.framesPresent) + " of the "
                         + juce::String (opened.reader->lengthInSamples) + " frames its header promises ("
                         + formatDuration (static_cast<double> (wav.framesPresent) / rate) + " of "
                         + formatDuration (static_cast<double> (opened.reader->lengthInSamples) / rate) + ")";
        opened.reader->lengthInSamples = wav.framesPresent;
    }
    const auto channels = static_cast<int> (opened.reader->numChannels);
    // Accepts 1 or 2 channels and rates from 1000 to 1536000 Hz inclusive. The negated rate test
    // also rejects NaN.
    if (channels < 1 || channels > 2)
        opened.error = role + " '" + name + "' has " + juce::String (channels)
                       + " channels; only mono and stereo files can be processed";
    else if (! (opened.reader->sampleRate >= 1000.0 && opened.reader->sampleRate <= 1536000.0))
        opened.error = role + " '" + name + "' has an unusable sample rate (" + juce::String (opened.reader->sampleRate) + " Hz)";
    // Dropping the reader on error means a caller gets either a reader or an error text, never
    // both.
    if (opened.error.isNotEmpty())
        opened.reader.reset();
    return opened;
}

// target decides the format and appears in messages; the bytes go to writeTo, which may be a
// temporary beside the target.
OpenedOutput openAudioOutput (juce::AudioFormatManager& formats, const juce::File& target, const juce::File& writeTo,
                              double sampleRate, int numChannels, int inputBits, bool floatWav)
{
    OpenedOutput opened;
    auto* format = formats.findFormatForFileExtension (target.getFileExtension());
    // --float is refused before anything else unless the extension resolved to the WAV format.
    if (floatWav && dynamic_cast<juce::WavAudioFormat*> (format) == nullptr)
    {
        opened.error = "--float writes a WAV file; give the output a .wav name ('" + target.getFileName() + "')";
        return opened;
    }
    // format is nullptr for an unknown extension. A format that cannot store mono, or cannot store
    // stereo when two channels are needed, is refused the same way.
    if (format == nullptr || ! format->canDoMono() || (numChannels == 2 && ! format->canDoStereo()))
    {
        opened.error = "output '" + target.getFullPathName() + "': cannot tell the format from its name (use .wav, .flac or .aiff)";
        return opened;
    }

    // Float output is fixed at 32 bits. Otherwise the loop takes the first listed depth at or
    // above the input's. With none, the last listed depth is used, and with an empty list the
    // input's own depth. Example: for depths {16, 24}, input 20 gives 24 and input 32 gives 24.
    int bits = 32;
    if (! floatWav)
    {
        const auto depths = format->getPossibleBitDepths();
        bits = depths.isEmpty() ? inputBits : depths.getLast();
        for (int depth : depths)
            if (depth >= inputBits)
            {
                bits = depth; // the input's depth, or the next one up
                break;
            }
    }

    auto stream = writeTo.createOutputStream();
    if (stream == nullptr || stream->failedToOpen())
    {
        opened.error = "output '" + target.getFullPathName() + "': cannot be created in that folder";
        return opened;
    }
    // The stream sits in a unique_ptr so that it is deleted if writer creation fails below.
    std::unique_ptr<juce::OutputStream> out (stream.release());
    // Ogg's quality list runs from low to high; the other formats' first option is their plain one.
    const int quality = format->getFormatName().containsIgnoreCase ("ogg") ? juce::jmax (0, format->getQualityOptions().size() - 1) : 0;
    opened.writer.reset (format->createWriterFor (out.get(), sampleRate, static_cast<unsigned> (numChannels), bits, {}, quality));
    if (opened.writer == nullptr)
    {
        opened.error = "output '" + target.getFullPathName() + "': " + format->getFormatName() + " cannot store "
                       + juce::String (numChannels) + " channel(s) at " + juce::String (sampleRate) + " Hz, " + juce::String (bits) + "-bit";
        return opened;
    }
    // Released only once the writer exists; before that the unique_ptr still owned the stream.
    out.release(); // now owned by the writer
    opened.bits = bits;
    // A 32-bit WAV counts as floating point even without --float. The description drops a trailing
    // " file" from the format name, so "WAV file" at 24 bits reads "WAV, 24-bit".
    opened.floatingPoint = floatWav || (bits == 32 && dynamic_cast<juce::WavAudioFormat*> (format) != nullptr);
    opened.description = format->getFormatName().upToFirstOccurrenceOf (" file", false, true) + ", "
                         + juce::String (bits) + (opened.floatingPoint ? "-bit float" : "-bit");
    return opened;
}

juce::String describeInput (const juce::AudioFormatReader& reader)
{
    // Length in seconds, 0 for a zero rate. Any channel count but 1 reads as stereo, which holds
    // because openAudioInput admits only 1 or 2.
    const double seconds = reader.sampleRate > 0.0 ? static_cast<double> (reader.lengthInSamples) / reader.sampleRate : 0.0;
    return reader.getFormatName().upToFirstOccurrenceOf (" file", false, true) + ", "
           + juce::String (reader.bitsPerSample) + (reader.usesFloatingPointData ? "-bit float, " : "-bit, ")
           + juce::String (reader.sampleRate, 0) + " Hz, " + (reader.numChannels == 1 ? "mono, " : "stereo, ")
           + formatDuration (seconds);
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    // When both paths exist, equal device and inode mean one file, whatever links or spellings
    // lead to it.
    struct stat sa {}, sb {};
    const bool hasA = ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0;
    const bool hasB = ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0;
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // When neither exists, only the parent folders are resolved through getLinkedTarget, and the
    // file names are compared exactly.
    if (hasA != hasB)
        return false; // a file that exists cannot be one that does not
    // Neither exists yet (two outputs): the same folder and name.
    return a.getParentDirectory().getLinkedTarget() == b.getParentDirectory().getLinkedTarget() && a.getFileName() == b.getFileName();
}

juce::String formatDuration (double seconds)
{
    // Below a minute the text shows seconds with two decimals ("8.00 s"). Otherwise whole minutes
    // are shown, then seconds with one decimal, zero-padded below 10: 62.5 gives "1:02.5".
    if (seconds < 60.0)
        return juce::String (seconds, 2) + " s";
    const int minutes = static_cast<int> (seconds / 60.0);
    const double rest = seconds - 60.0 * minutes;
    return juce::String (minutes) + ":" + (rest < 10.0 ? "0" : "") + juce::String (rest, 1);
}
