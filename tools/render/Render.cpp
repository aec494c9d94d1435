#include "Render.h"

#include <condition_variable>
#include <deque>
#include <functional>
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

// The queues between the stations a chunk passes: reading, each input watcher, processing, each
// output watcher, writing, and back to the reader.
struct Pipeline
{
    explicit Pipeline (size_t stations)
    {
        for (size_t i = 0; i < stations; ++i)
            queues.push_back (std::make_unique<ChunkQueue>());
    }
    // The queue in front of station i; the last station's work goes back to the first.
    ChunkQueue& before (size_t i) { return *queues[i % queues.size()]; }

    std::vector<std::unique_ptr<ChunkQueue>> queues;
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
        for (auto& q : queues)
            q->close();
    }
};

// A thread that takes chunks from one station, works on each and passes it to the next, until
// `count` frames have passed or the pipeline stops. The work returns false to stop early.
std::thread station (ChunkQueue& from, ChunkQueue& to, juce::int64 count, std::function<bool (Chunk&)> work)
{
    return std::thread ([&from, &to, count, work] {
        for (juce::int64 done = 0; done < count;)
        {
            auto* c = from.pop();
            if (c == nullptr || ! work (*c))
                return;
            done += c->length;
            to.push (c);
        }
    });
}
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

    // Chunks are whole blocks, large enough (about 0.7 s at 48 kHz) that waking the next
    // station's thread is small against the work on a chunk. Reading, each watcher, the
    // processing and writing each have a thread, so that a render keeps every core busy: the
    // meters together cost several times as much as the processing.
    const int chunkLength = blockSize * juce::jmax (1, 32768 / blockSize);
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    const juce::int64 length = input.lengthInSamples;
    constexpr int numChunks = 8;
    std::vector<Chunk> chunks (numChunks);
    // Stations: the reader, the input watchers, the processing, the output watchers, the writer.
    const size_t inputs = observer.input.size(), outputs = observer.output.size();
    const size_t processing = 1 + inputs, writing = processing + 1 + outputs;
    Pipeline pipe (writing + 1);
    for (auto& c : chunks)
    {
        c.audio.setSize (channels, chunkLength);
        pipe.before (0).push (&c);
    }
    std::vector<std::thread> threads;
    const auto start = [&] (size_t at, std::function<bool (Chunk&)> work) {
        threads.push_back (station (pipe.before (at), pipe.before (at + 1), length, std::move (work)));
    };

    juce::int64 nextRead = 0;
    start (0, [&] (Chunk& c) {
        c.start = nextRead;
        c.length = static_cast<int> (juce::jmin<juce::int64> (chunkLength, length - nextRead));
        nextRead += c.length;
        float* const* data = c.audio.getArrayOfWritePointers();
        if (! readPadded (input, data, mainChannels, c.start, c.length))
            return pipe.fail ("reading the input failed at sample " + juce::String (c.start)), false;
        if (sideChain != nullptr && ! readPadded (*sideChain, data + mainChannels, sideChannels, c.start, c.length))
            return pipe.fail ("reading the side chain failed at sample " + juce::String (c.start)), false;
        return true;
    });
    for (size_t i = 0; i < inputs; ++i)
        start (1 + i, [&, i] (Chunk& c) {
            const float* const* data = c.audio.getArrayOfReadPointers();
            observer.input[i] (data, mainChannels, c.length);
            if (i == 0 && observer.sideChain && sideChannels > 0)
                observer.sideChain (data + mainChannels, sideChannels, c.length);
            return true;
        });
    for (size_t i = 0; i < outputs; ++i)
        start (processing + 1 + i, [&, i] (Chunk& c) {
            observer.output[i] (c.audio.getArrayOfReadPointers(), mainChannels, c.length);
            return true;
        });
    juce::int64 written = 0;
    start (writing, [&] (Chunk& c) {
        if (! output.writeFromFloatArrays (c.audio.getArrayOfReadPointers(), mainChannels, c.length))
            return pipe.fail ("writing the output failed (disk full?)"), false;
        written += c.length;
        if (observer.progress)
            observer.progress (written);
        if (written == length)
            pipe.stop(); // everything written: release the other stations
        return true;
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
        auto* c = pipe.before (processing).pop();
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
        pipe.before (processing + 1).push (c);
    }

    for (auto& t : threads)
        t.join();
    processor.releaseResources();
    result.error = pipe.error;
    return result;
}
