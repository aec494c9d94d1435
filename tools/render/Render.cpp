#include "Render.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
juce::AudioChannelSet channelSet (int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

// Reads numSamples from position start; past the end of the source the channels are silent.
bool readPadded (juce::AudioFormatReader& reader, float* const* channels, int numChannels, juce::int64 start, int numSamples)
{
    const auto available = static_cast<int> (juce::jlimit<juce::int64> (0, numSamples, reader.lengthInSamples - start));
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::clear (channels[ch] + available, numSamples - available);
    return available == 0 || reader.read (channels, numChannels, start, available);
}

// A stretch of the stream on its way from the reader through the processor to the writer.
struct Chunk
{
    juce::AudioBuffer<float> audio; // main channels, then side-chain channels
    juce::int64 start = 0;
    int length = 0;
};

// Hands chunks from one thread to the next; a closed queue wakes and releases every waiter.
class ChunkQueue
{
public:
    void push (Chunk* c)
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            items.push_back (c);
        }
        ready.notify_one();
    }
    Chunk* pop() // nullptr once closed
    {
        std::unique_lock<std::mutex> lock (mutex);
        ready.wait (lock, [this] { return closed || ! items.empty(); });
        if (closed)
            return nullptr;
        auto* c = items.front();
        items.pop_front();
        return c;
    }
    void close()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            closed = true;
        }
        ready.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Chunk*> items;
    bool closed = false;
};

struct Pipeline
{
    ChunkQueue empty, filled, processed;
    std::mutex errorMutex;
    juce::String error;

    void fail (const juce::String& message)
    {
        {
            std::lock_guard<std::mutex> lock (errorMutex);
            if (error.isEmpty())
                error = message;
        }
        stop();
    }
    void stop()
    {
        empty.close();
        filled.close();
        processed.close();
    }
};
} // namespace

int meterInterval (double sampleRate) { return juce::jmax (1, static_cast<int> (sampleRate / 1000.0)); }

RenderResult render (BriscaAudioProcessor& processor, juce::AudioFormatReader& input, juce::AudioFormatReader* sideChain,
                     juce::AudioFormatWriter& output, int blockSize, const RenderObserver& observer,
                     const std::atomic<int>& cancel)
{
    RenderResult result;
    const int mainChannels = static_cast<int> (input.numChannels);
    const int sideChannels = sideChain != nullptr ? static_cast<int> (sideChain->numChannels) : 0;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (mainChannels));
    layout.inputBuses.add (sideChannels > 0 ? channelSet (sideChannels) : juce::AudioChannelSet::disabled());
    layout.outputBuses.add (channelSet (mainChannels));
    if (! processor.setBusesLayout (layout))
    {
        result.error = "the processor refused the bus layout for " + juce::String (mainChannels) + " main and "
                       + juce::String (sideChannels) + " side-chain channel(s)";
        return result;
    }

    const double sampleRate = input.sampleRate;
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // Chunks are whole blocks, large enough that handing them between threads costs nothing.
    const int chunkLength = blockSize * juce::jmax (1, 8192 / blockSize);
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    const juce::int64 length = input.lengthInSamples;
    constexpr int numChunks = 4;
    std::vector<Chunk> chunks (numChunks);
    Pipeline pipe;
    for (auto& c : chunks)
    {
        c.audio.setSize (channels, chunkLength);
        pipe.empty.push (&c);
    }

    std::thread reader ([&] {
        for (juce::int64 position = 0; position < length; position += chunkLength)
        {
            auto* c = pipe.empty.pop();
            if (c == nullptr)
                return;
            c->start = position;
            c->length = static_cast<int> (juce::jmin<juce::int64> (chunkLength, length - position));
            float* const* data = c->audio.getArrayOfWritePointers();
            if (! readPadded (input, data, mainChannels, position, c->length))
                return pipe.fail ("reading the input failed at sample " + juce::String (position));
            if (sideChain != nullptr && ! readPadded (*sideChain, data + mainChannels, sideChannels, position, c->length))
                return pipe.fail ("reading the side chain failed at sample " + juce::String (position));
            if (observer.input)
                observer.input (data, mainChannels, c->length);
            if (observer.sideChain && sideChannels > 0)
                observer.sideChain (data + mainChannels, sideChannels, c->length);
            pipe.filled.push (c);
        }
    });

    std::thread writer ([&] {
        for (juce::int64 written = 0; written < length;)
        {
            auto* c = pipe.processed.pop();
            if (c == nullptr)
                return;
            const float* const* data = c->audio.getArrayOfReadPointers();
            if (observer.output)
                observer.output (data, mainChannels, c->length);
            if (! output.writeFromFloatArrays (data, mainChannels, c->length))
                return pipe.fail ("writing the output failed (disk full?)");
            written += c->length;
            if (observer.progress)
                observer.progress (written);
            pipe.empty.push (c);
        }
        pipe.stop(); // everything written: release the other threads
    });

    // The processing, on this thread: host-sized blocks, each in slices that end on the meter grid.
    const int interval = meterInterval (sampleRate);
    juce::MidiBuffer midi;
    for (juce::int64 position = 0; position < length;)
    {
        if (cancel.load() != 0)
        {
            result.cancelled = true;
            pipe.stop();
            break;
        }
        auto* c = pipe.filled.pop();
        if (c == nullptr)
            break;
        float* const* data = c->audio.getArrayOfWritePointers();
        for (int offset = 0; offset < c->length;)
        {
            const int blockEnd = juce::jmin (c->length, offset + blockSize);
            while (offset < blockEnd)
            {
                const auto absolute = c->start + offset;
                const auto gridEnd = (absolute / interval + 1) * interval;
                const int slice = static_cast<int> (juce::jmin<juce::int64> (blockEnd - offset, gridEnd - absolute));
                float* pointers[8] = {};
                for (int ch = 0; ch < channels && ch < 8; ++ch)
                    pointers[ch] = data[ch] + offset;
                juce::AudioBuffer<float> block (pointers, channels, slice);
                processor.processBlock (block, midi);
                offset += slice;
                if ((absolute + slice) % interval == 0 || absolute + slice == length)
                    if (observer.reduction)
                        observer.reduction (processor.gainReductionDb.load (std::memory_order_relaxed));
            }
        }
        position = c->start + c->length;
        pipe.processed.push (c);
    }

    reader.join();
    writer.join();
    processor.releaseResources();
    result.error = pipe.error;
    return result;
}
