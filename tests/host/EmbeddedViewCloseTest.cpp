#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>

// JUCE's X11 embedding, through which its LV2 host shows a plug-in's view: when the embedded
// window is reconfigured, the embedding posts a call to itself. A view closed after that event
// was handled but before the call ran must not have the call run on it (AddressSanitizer saw
// this as a heap-use-after-free while editors were opened and closed on a loaded machine).
namespace
{
// One pass of the message loop: each ready source is served once, so a call posted while an
// X event is handled is still queued afterwards.
void dispatchOnce() { juce::MessageManager::getInstance()->runDispatchLoopUntil (0); }

void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

struct ForeignWindow
{
    Display* display = XOpenDisplay (nullptr);
    Window window = 0;

    ForeignWindow()
    {
        if (display != nullptr)
            window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 200, 100, 0, 0, 0);
    }
    ~ForeignWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }
    // Reconfigures the window and waits until the X server has done it, so the event is on its
    // way to every connection watching the window.
    void resize (int width, int height)
    {
        XResizeWindow (display, window, (unsigned) width, (unsigned) height);
        XSync (display, False);
    }
};
} // namespace

TEST (EmbeddedViewClose, WindowEventHandledJustBeforeClosingDoesNothingAfterwards)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display; run under xvfb-run";
    ForeignWindow foreign;
    ASSERT_NE (foreign.display, nullptr);

    // How many passes of the loop run between the event and the close varies the moment.
    for (int passes = 0; passes < 4; ++passes)
    {
        SCOPED_TRACE (passes);
        juce::Component host;
        host.setSize (200, 100);
        auto view = std::make_unique<juce::XEmbedComponent> (foreign.window, true, false);
        view->setBounds (host.getLocalBounds());
        host.addAndMakeVisible (*view);
        host.addToDesktop (0);
        host.setVisible (true);
        pump (100);

        foreign.resize (150 + passes, 80);
        for (int i = 0; i < passes; ++i)
            dispatchOnce();
        view.reset();
        pump (50);
        host.removeFromDesktop();
    }
}
