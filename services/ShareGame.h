#pragma once
// The share button: hands a short text with the store link to the phone's
// share mechanism. isProcessing keeps a second share from starting while one
// is being prepared (two presses within one frame share once). The main
// menu's share button reaches it through ShareGame.instance.
//
// On the desktop there is no share sheet: the text and link are written to
// the log and the link is opened with the desktop's opener (never through a
// shell).
#include <string>

#include "platform/script.h"

namespace hs {

class ShareGame : public Script {
public:
    static Ref<ShareGame> instance;  // the first one created

    bool isProcessing = false;
    std::string shareText;
    std::string gameLink = "Download the game on play store at \n ";

    void awake() override;
    void start() override;
    void on_disable() override;
    void on_destroy() override;

    void shareImage();
    Routine ShareScreenshot();

    static void describe(ComponentType<ShareGame>& t);
};

// The share intent both share paths send: the text as the extra text of a
// plain-text send; where there is no share sheet, the link is opened instead.
void send_share(const std::string& text, const std::string& link);

}  // namespace hs
