/*
 * Reads a WAV or RF64 file's chunk headers into a WavLayout without decoding any samples, names
 * the sample coding for messages, and builds a reader for 64-bit float data. readWavLayout walks
 * the chunks in order and stops at the data chunk, so fmt and ds64 only count when they come
 * before it. createFloat64WavReader takes that layout as given and accepts only one that is 64-bit
 * float, with channels and a positive rate. Its reader seeks straight to dataStart, and
 * framesPresent, not the header's length, limits what it returns.
 */
#include "WavLayout.h"

namespace
{
// The extensible tag keeps its real coding at the start of the sub-format GUID; 3 is IEEE float.
constexpr int formatExtensible = 0xfffe, formatFloat = 3;

// Serves interleaved 64-bit float frames as float samples; reads past framesPresent come back as
// silence rather than failing.
class Float64WavReader : public juce::AudioFormatReader
{
public:
    // The base class takes the stream as its input and deletes it later; framesPresent becomes the
    // length, so a truncated file reports only the frames it holds.
    Float64WavReader (juce::FileInputStream* stream, const WavLayout& layout)
        : juce::AudioFormatReader (stream, "WAV file"), dataStart (layout.dataStart)
    {
        sampleRate = layout.sampleRate;
        bitsPerSample = 64;
        numChannels = static_cast<unsigned> (layout.numChannels);
        lengthInSamples = layout.framesPresent;
        // Tells JUCE the destination buffers hold floats, which readSamples writes by
        // reinterpreting the int pointers.
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        const auto channels = static_cast<int> (numChannels);
        // Works in passes of whole frames that fit the 8192-double scratch buffer: with 2 channels
        // that is 4096 frames, so a 10000-frame request takes 4096, 4096 and 1808.
        for (int done = 0; done < numSamples;)
        {
            const int n = juce::jmin (numSamples - done, static_cast<int> (scratch.size()) / channels);
            const auto frame = startSampleInFile + done;
            const size_t bytes = sizeof (double) * static_cast<size_t> (n * channels);
            int got = 0;
            // Each frame is channels * 8 bytes from dataStart; frames at or past the end are not
            // read, and a failed seek leaves got at 0.
            if (frame < lengthInSamples && input->setPosition (dataStart + frame * channels * 8))
                got = input->read (scratch.data(), static_cast<int> (bytes));
            // Only whole frames read count; the rest of the pass, and every destination channel
            // beyond the file's, is filled with zeros.
            const int framesRead = juce::jmax (0, got) / (8 * channels);
            for (int ch = 0; ch < numDestChannels; ++ch)
            {
                if (destChannels[ch] == nullptr)
                    continue;
                // Samples are stored little-endian, so they are swapped on big-endian machines
                // before narrowing to float.
                auto* out = reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer + done;
                for (int i = 0; i < n; ++i)
                    out[i] = ch < channels && i < framesRead
                                 ? static_cast<float> (juce::ByteOrder::swapIfBigEndian (scratch[static_cast<size_t> (i * channels + ch)]))
                                 : 0.0f;
            }
            done += n;
        }
        // A short file never fails a read; the missing frames show up as zeros instead.
        return true;
    }

private:
    juce::int64 dataStart;
    // Interleaved doubles for one pass; its size sets how many frames a pass can take.
    std::vector<double> scratch = std::vector<double> (8192);
};

// readInt reads little-endian, so a chunk ID read this way equals littleEndianInt of its four
// characters.
juce::uint32 readLittle32 (juce::InputStream& in) { return static_cast<juce::uint32> (in.readInt()); }
} // namespace

// Returns the default layout, with isWav false, when the file cannot be opened or has no RIFF or
// RF64 WAVE header; with no data chunk found, isWav is still true and framesPresent stays 0.
WavLayout readWavLayout (const juce::File& file)
{
    WavLayout layout;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return layout;
    const auto riff = readLittle32 (in);
    in.readInt(); // the RIFF size; RF64 files put 0xffffffff here and their sizes in ds64
    const bool rf64 = riff == juce::ByteOrder::littleEndianInt ("RF64");
    if ((riff != juce::ByteOrder::littleEndianInt ("RIFF") && ! rf64) || readLittle32 (in) != juce::ByteOrder::littleEndianInt ("WAVE"))
        return layout;
    layout.isWav = true;

    const auto fileSize = in.getTotalLength();
    juce::int64 dataSize64 = -1;
    // Goes on while a whole 8-byte chunk header still fits in the file.
    while (in.getPosition() + 8 <= fileSize)
    {
        const auto id = readLittle32 (in);
        const auto size = static_cast<juce::int64> (readLittle32 (in));
        const auto body = in.getPosition();
        if (id == juce::ByteOrder::littleEndianInt ("ds64"))
        {
            in.readInt64(); // RIFF size
            // The data size follows the RIFF size in ds64; the fields after it are not read.
            dataSize64 = in.readInt64();
        }
        else if (id == juce::ByteOrder::littleEndianInt ("fmt "))
        {
            layout.formatTag = static_cast<juce::uint16> (in.readShort());
            layout.numChannels = static_cast<juce::uint16> (in.readShort());
            layout.sampleRate = static_cast<double> (readLittle32 (in));
            in.readInt();   // bytes per second
            in.readShort(); // block align
            layout.bitsPerSample = static_cast<juce::uint16> (in.readShort());
            // After the 16 basic bytes come the extension size, valid bits and channel mask, then
            // the GUID, whose first two bytes are the sub-format's tag; 40 bytes cover all of
            // these.
            if (layout.formatTag == formatExtensible && size >= 40)
            {
                in.skipNextBytes (8); // extension size, valid bits, channel mask
                layout.formatTag = static_cast<juce::uint16> (in.readShort()); // the GUID starts with the tag
            }
        }
        else if (id == juce::ByteOrder::littleEndianInt ("data"))
        {
            layout.dataStart = body;
            // An RF64 data chunk with the 0xffffffff placeholder takes its size from ds64; the
            // size is then capped by the bytes after the data start, so 2 channels of 24 bits
            // (6-byte frames) with 600000 bytes present give 100000 frames.
            const auto declared = rf64 && size == 0xffffffff && dataSize64 >= 0 ? dataSize64 : size;
            const auto present = juce::jmin (declared, fileSize - body);
            const int frameBytes = layout.numChannels * (layout.bitsPerSample / 8);
            if (frameBytes > 0)
                layout.framesPresent = present / frameBytes;
            break;
        }
        // Chunk bodies are padded to even length, so an odd size skips one more byte; a failed
        // seek ends the walk.
        if (! in.setPosition (body + size + (size & 1)))
            break;
    }
    return layout;
}

// Tags 1 and 3 include the bit depth; any unlisted tag is shown as four hex digits, so tag 0x40
// becomes "coding 0x0040".
juce::String describeWavCoding (const WavLayout& layout)
{
    switch (layout.formatTag)
    {
        case 1: return juce::String (layout.bitsPerSample) + "-bit integer PCM";
        case formatFloat: return juce::String (layout.bitsPerSample) + "-bit float";
        case 2: return "MS ADPCM";
        case 6: return "A-law";
        case 7: return "mu-law";
        case 0x11: return "IMA ADPCM";
        case 0x55: return "MP3";
        default: return "coding 0x" + juce::String::toHexString (layout.formatTag).paddedLeft ('0', 4);
    }
}

// Returns nullptr unless the layout is 64-bit float with at least one channel and a positive rate,
// or when the file cannot be opened again.
std::unique_ptr<juce::AudioFormatReader> createFloat64WavReader (const juce::File& file, const WavLayout& layout)
{
    if (layout.formatTag != formatFloat || layout.bitsPerSample != 64 || layout.numChannels < 1 || layout.sampleRate <= 0.0)
        return nullptr;
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
        return nullptr;
    return std::make_unique<Float64WavReader> (stream.release(), layout);
}
