#include "UpdateCheck.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace brisca
{
namespace
{
juce::String& endpointForTests()
{
    static juce::String schemeAndHost;
    return schemeAndHost;
}

std::function<void()>& answerGateForTests()
{
    static std::function<void()> gate;
    return gate;
}

std::atomic<int> runningChecks { 0 };

// A worker may still wait for the server when the process ends or the host unloads the plug-in,
// and it must not be left running code or libraries that are being torn down meanwhile. So the
// end of the process (or of this library) waits for running checks, a few seconds at most.
struct WaitForRunningChecks
{
    ~WaitForRunningChecks()
    {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + seconds (10);
        bool waited = false;
        while (runningChecks.load() > 0 && steady_clock::now() < deadline)
        {
            waited = true;
            std::this_thread::sleep_for (milliseconds (5));
        }
        if (waited) // time for the last one to return from its thread function
            std::this_thread::sleep_for (milliseconds (20));
    }
};

void prepareForWorkers()
{
    // JUCE's web streams share a lock that is itself created on first use, and the first stream
    // opens libcurl (when the system has one) and runs curl's global set-up (TLS and SSH
    // libraries). A stream made (and dropped, without connecting) here does all that once, on
    // this thread and before any worker: the lock outlives the wait below instead of being
    // destroyed while a worker still needs it, and curl's exit handlers, registered before the
    // wait, run after it.
    [[maybe_unused]] static const bool streamsReady = [] {
        juce::WebInputStream unused (juce::URL ("http://127.0.0.1/"), false);
        return true;
    }();
    static WaitForRunningChecks waitAtExit;
}

struct Job
{
    std::shared_ptr<UpdateStatus> status;
    juce::URL url;
    std::function<void()> beforeRecording; // the worker's own copy
};

void runJob (std::unique_ptr<Job> job)
{
    checkForUpdate (job->url, *job->status, job->beforeRecording);
    job.reset();
    runningChecks.fetch_sub (1);
}
} // namespace

juce::URL updateCheckUrl()
{
    const auto& redirected = endpointForTests();
    const juce::String schemeAndHost = redirected.isNotEmpty() ? redirected : juce::String ("https://" BRISCA_MAKER_DOMAIN);
    return juce::URL (schemeAndHost + "/brisca_update.php?v=" BRISCA_VERSION_STRING);
}

void setUpdateEndpointForTests (const juce::String& schemeAndHost)
{
    endpointForTests() = schemeAndHost;
}

void setUpdateAnswerGateForTests (std::function<void()> beforeRecording)
{
    answerGateForTests() = std::move (beforeRecording);
}

void recordUpdateAnswer (UpdateStatus& status, bool answered, int statusCode)
{
    if (answered)
        status.newVersionAvailable.store (statusCode == 202, std::memory_order_relaxed);
}

void checkForUpdate (const juce::URL& url, UpdateStatus& status, const std::function<void()>& beforeRecording)
{
    int statusCode = 0;
    juce::StringPairArray responseHeaders; // asked for with the status, never looked at
    const auto stream = url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                   .withConnectionTimeoutMs (3000)
                                                   .withNumRedirectsToFollow (5)
                                                   .withResponseHeaders (&responseHeaders)
                                                   .withStatusCode (&statusCode));
    if (beforeRecording)
        beforeRecording();
    // The status code is the whole answer: the body is never read.
    recordUpdateAnswer (status, stream != nullptr, statusCode);
}

bool startUpdateCheck (std::shared_ptr<UpdateStatus> status, const juce::URL& url)
{
    prepareForWorkers();
    auto job = std::make_unique<Job> (Job { std::move (status), url, answerGateForTests() });
    runningChecks.fetch_add (1);
    try
    {
        std::thread (runJob, std::move (job)).detach();
        return true;
    }
    catch (const std::system_error&)
    {
        // No thread to spare: no check, so no badge.
        runningChecks.fetch_sub (1);
        return false;
    }
}
} // namespace brisca
