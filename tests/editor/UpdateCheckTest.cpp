#include "EditorTestSupport.h"
#include "UpdateCheck.h"
#include "support/LocalHttpServer.h"

#include <atomic>
#include <chrono>
#include <future>

// The background update check against a server of our own on 127.0.0.1.
namespace
{
void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// The worker holds the shared status until it ends; `owners` counts the other holders.
bool waitForWorker (const std::shared_ptr<brisca::UpdateStatus>& status, long owners, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (status.use_count() > owners)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        pump (10);
    }
    return true;
}

struct OpenedEditor
{
    std::unique_ptr<BriscaAudioProcessorEditor> editor;
    double constructionMs;
};

OpenedEditor openEditor (BriscaAudioProcessor& processor)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto editor = std::make_unique<BriscaAudioProcessorEditor> (processor);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    if (haveDisplay())
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    return { std::move (editor), elapsed };
}

// Sends the update check to the given server (or to a closed port) for one test.
struct UpdateCheck : ::testing::Test
{
    BriscaAudioProcessor processor;

    static void useEndpoint (const juce::String& base) { brisca::setUpdateEndpointForTests (base); }
    ~UpdateCheck() override { useEndpoint ("http://127.0.0.1:1"); }
};
using UpdateCheckRace = UpdateCheck;
} // namespace

TEST_F (UpdateCheck, ShippingRequestGoesToTheMakersEndpoint)
{
    useEndpoint ({});
    EXPECT_EQ (brisca::updateCheckUrl().toString (true), "https://" BRISCA_MAKER_DOMAIN "/brisca_update.php?v=2.5.3");
}

TEST_F (UpdateCheck, OnlyStatus202ShowsTheBadge)
{
    for (const int status : { 202, 200, 204, 404 })
    {
        SCOPED_TRACE (status);
        LocalHttpServer server (status);
        ASSERT_TRUE (server.isListening());
        useEndpoint (server.base());
        auto opened = openEditor (processor);
        const auto shared = opened.editor->updateStatus;
        ASSERT_TRUE (waitForWorker (shared, 2, 5000));
        EXPECT_EQ (opened.editor->newVersionAvailable.load(), status == 202);

        // One GET of the endpoint, its only parameter the version.
        const auto requests = server.requests();
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_TRUE (requests[0].startsWith ("GET /brisca_update.php?v=2.5.3 HTTP/")) << requests[0];
        EXPECT_FALSE (requests[0].containsIgnoreCase ("Content-Length")) << "no body";

        if (haveDisplay())
        {
            pump (120); // two ticks
            EXPECT_EQ (opened.editor->notificationButton.isVisible(), status == 202);
        }
    }
}

TEST_F (UpdateCheck, FollowsAtMostFiveRedirects)
{
    for (const int redirects : { 5, 6 })
    {
        SCOPED_TRACE (redirects);
        // /brisca_update.php sends the client along /hop/N .. /hop/1, then 202.
        LocalHttpServer server ([redirects] (const juce::String& target) {
            const int left = target.startsWith ("/hop/") ? target.getTrailingIntValue() - 1 : redirects;
            if (left == 0)
                return LocalHttpServer::Reply { 202, 0, {} };
            return LocalHttpServer::Reply { 302, 0, "/hop/" + juce::String (left) };
        });
        useEndpoint (server.base());
        auto opened = openEditor (processor);
        ASSERT_TRUE (waitForWorker (opened.editor->updateStatus, 1, 10000));
        EXPECT_EQ (opened.editor->newVersionAvailable.load(), redirects <= 5);
    }
}

TEST_F (UpdateCheck, NoServerMeansNoBadgeAndNoWait)
{
    // A port that was free a moment ago: the connection is refused.
    int port = 0;
    {
        juce::StreamingSocket probe;
        ASSERT_TRUE (probe.createListener (0, "127.0.0.1"));
        port = probe.getBoundPort();
    }
    useEndpoint ("http://127.0.0.1:" + juce::String (port));
    auto opened = openEditor (processor);
    EXPECT_LT (opened.constructionMs, 1000.0);
    ASSERT_TRUE (waitForWorker (opened.editor->updateStatus, 1, 5000));
    EXPECT_FALSE (opened.editor->newVersionAvailable.load());
    if (haveDisplay())
    {
        pump (120);
        EXPECT_FALSE (opened.editor->notificationButton.isVisible());
    }
}

// Also run under ThreadSanitizer: the worker answers after its editor is gone. The server answers
// at once; the worker is kept between that answer and its recording until the editor has been
// destroyed, so nothing here depends on how fast the machine is (the deadlines only keep a broken
// check from hanging the run).
TEST_F (UpdateCheckRace, EditorClosedBeforeTheAnswerIsRecorded)
{
    LocalHttpServer server (202);
    useEndpoint (server.base());
    // Shared with the worker, which may outlive this test if it fails early.
    struct Gate
    {
        std::atomic<bool> answerArrived { false };
        std::promise<void> editorGone;
        std::shared_future<void> whenEditorGone = editorGone.get_future().share();
    };
    const auto gate = std::make_shared<Gate>();
    brisca::setUpdateAnswerGateForTests ([gate] {
        gate->answerArrived = true;
        gate->whenEditorGone.wait_for (std::chrono::seconds (60));
    });

    std::shared_ptr<brisca::UpdateStatus> status;
    {
        auto opened = openEditor (processor);
        brisca::setUpdateAnswerGateForTests ({}); // for this editor's check only
        // The constructor did not wait for the server.
        EXPECT_LT (opened.constructionMs, 1000.0);
        status = opened.editor->updateStatus;
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (! gate->answerArrived && juce::Time::getMillisecondCounter() < deadline)
            pump (10);
        ASSERT_TRUE (gate->answerArrived);
        EXPECT_FALSE (opened.editor->newVersionAvailable.load());
    } // the editor closes with the answer in and not yet recorded
    gate->editorGone.set_value();
    ASSERT_TRUE (waitForWorker (status, 1, 60000));
    // The answer went into the shared status, which outlived the editor.
    EXPECT_TRUE (status->newVersionAvailable.load());
    // Another editor starts from nothing and asks again.
    auto next = openEditor (processor);
    EXPECT_FALSE (next.editor->newVersionAvailable.load());
    ASSERT_TRUE (waitForWorker (next.editor->updateStatus, 1, 60000));
    EXPECT_TRUE (next.editor->newVersionAvailable.load());
    EXPECT_EQ (server.requests().size(), 2u);
}

// Runs as the ctest entry update_check_without_libcurl, in a process where no libcurl can be
// opened: the check finds nothing, quietly, and the editor works on.
TEST_F (UpdateCheck, DISABLED_WithoutLibcurlThereIsNoBadgeAndNoCrash)
{
    LocalHttpServer server (202);
    useEndpoint (server.base());
    auto opened = openEditor (processor);
    ASSERT_TRUE (waitForWorker (opened.editor->updateStatus, 1, 60000));
    EXPECT_FALSE (opened.editor->newVersionAvailable.load());
    EXPECT_TRUE (server.requests().empty());
    if (haveDisplay())
    {
        pump (120);
        EXPECT_FALSE (opened.editor->notificationButton.isVisible());
    }
}
