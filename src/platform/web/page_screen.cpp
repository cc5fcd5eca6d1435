// The presenter the page draws from, and the page's way into the keyboard buffer.
#include "platform/web/page_screen.h"

#include <emscripten.h>

#include "platform/keyboard.h"
#include "platform/retrace.h"
#include "platform/window/presenter.h"

namespace host::web {
namespace {

Presenter presenter([] {});  // renders each changed display; the page polls it on animation frames
Picture shown;               // the picture the page last took
bool installed = false;      // the presenter watches the retrace clock (play mode)

}  // namespace

void installPageScreen() {
    retraceAddObserver(&presenter);
    installed = true;
}

void presentFinalScreen() {
    if (installed) presenter.onRetrace(retraceCount());
}

}  // namespace host::web

extern "C" {

// The newest picture's RGB bytes when it changed since the last call, else null; its size follows from
// webPictureWidth and webPictureHeight.
EMSCRIPTEN_KEEPALIVE const uint8_t* webTakePicture() {
    return host::web::presenter.takeNewest(host::web::shown) ? host::web::shown.rgb.data() : nullptr;
}

// The size of the picture last taken, in pixels.
EMSCRIPTEN_KEEPALIVE int webPictureWidth() {
    return host::web::shown.width;
}
EMSCRIPTEN_KEEPALIVE int webPictureHeight() {
    return host::web::shown.height;
}

// A key with a character code (Enter 13, Esc 27, Backspace 8, letters as typed).
EMSCRIPTEN_KEEPALIVE void webKey(int code) {
    host::keyPush(static_cast<uint8_t>(code));
}

// A key without a character: 0, then its scan code (arrows 72, 80, 75, 77).
EMSCRIPTEN_KEEPALIVE void webKeyExtended(int scanCode) {
    host::keyPushExtended(static_cast<uint8_t>(scanCode));
}

}  // extern "C"
