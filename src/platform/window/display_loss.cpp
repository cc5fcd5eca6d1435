// X error handlers, installed through the libX11 that SDL has loaded (the program does not link it).
#include "platform/window/display_loss.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "platform/capture/capture.h"
#include "platform/platform.h"
#include "platform/trace.h"

namespace host {
namespace {

// The parts of an X error event that are read (the layout of libX11's XErrorEvent).
struct XErrorEventHead {
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};
using XIOErrorHandler = int (*)(void*);
using XErrorHandler = int (*)(void*, XErrorEventHead*);
using GetErrorText = int (*)(void*, int, char*, int);

GetErrorText getErrorText = nullptr;  // libX11's XGetErrorText

[[noreturn]] void endForLostDisplay(const char* why) {
    std::fprintf(stderr, "korvex: the display was lost (%s); the run ends\n", why);
    // What was captured so far is kept, as at a close of the window.
    finishCaptures(0);
    traceEvent("exit", ",\"status\":1");
    exitProgram(1);
}

int onConnectionLost(void*) {
    endForLostDisplay("the connection to the X server closed");
}

int onXError(void* display, XErrorEventHead* event) {
    char text[160] = "unknown";
    if (getErrorText != nullptr) getErrorText(display, event->errorCode, text, sizeof text);
    char why[200];
    std::snprintf(why, sizeof why, "X error: %s", text);
    endForLostDisplay(why);
}

}  // namespace

void endRunOnDisplayLoss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr) return;
    auto setIoHandler =
        reinterpret_cast<XIOErrorHandler (*)(XIOErrorHandler)>(dlsym(x11, "XSetIOErrorHandler"));
    auto setHandler = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
    getErrorText = reinterpret_cast<GetErrorText>(dlsym(x11, "XGetErrorText"));
    if (setIoHandler != nullptr) setIoHandler(onConnectionLost);
    if (setHandler != nullptr) setHandler(onXError);
}

}  // namespace host
