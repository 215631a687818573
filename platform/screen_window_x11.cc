/*
 * Loads Xlib at run time, opens the display and paints the colour planes through one client-side
 * image. connect() must succeed before show(), which creates the window on its first call;
 * repaint() and handleEvents() then draw from the same planes, read afresh at each paint. Closing
 * is final: once `closed` is set, show() refuses and painting does nothing, while the display
 * connection stays open until the destructor. The two senders at the end use connections of their
 * own and find their window by its title.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstring>

#include "platform/fatal.h"
#include "platform/screen_window.h"
#include "platform/shared_library.h"

namespace qorda {
namespace {

// Xlib is loaded when the preview first asks for a display: the runs that
// print to a file or a printer, and qordac and qordam, load none of it.
#define QORDA_XLIB_FUNCTIONS(F) \
  F(XAllocColor)                \
  F(XAllocSizeHints)            \
  F(XCloseDisplay)              \
  F(XCreateGC)                  \
  F(XCreateImage)               \
  F(XCreateSimpleWindow)        \
  F(XDestroyWindow)             \
  F(XFetchName)                 \
  F(XFree)                      \
  F(XFreeGC)                    \
  F(XInternAtom)                \
  F(XKeysymToKeycode)           \
  F(XMapWindow)                 \
  F(XNextEvent)                 \
  F(XOpenDisplay)               \
  F(XPending)                   \
  F(XPutImage)                  \
  F(XQueryTree)                 \
  F(XSelectInput)               \
  F(XSendEvent)                 \
  F(XSetErrorHandler)           \
  F(XSetIOErrorHandler)         \
  F(XSetWMNormalHints)          \
  F(XSetWMProtocols)            \
  F(XStoreName)                 \
  F(XStringToKeysym)            \
  F(XSync)

struct XlibFunctions {
// decltype takes each pointer's type from the Xlib headers without calling the function, so this
// needs no linking against libX11.
#define QORDA_XLIB_POINTER(name) decltype(&::name) name = nullptr;
  QORDA_XLIB_FUNCTIONS(QORDA_XLIB_POINTER)
#undef QORDA_XLIB_POINTER
};

// Null when libX11 cannot be loaded, or lacks a function.
const XlibFunctions* loadXlib() {
  // The initialiser runs once, so a failed load is remembered as null and not tried again.
  static const XlibFunctions* loaded = []() -> const XlibFunctions* {
    void* library = openSharedLibrary("libX11.so.6");
    if (!library) return nullptr;
    static XlibFunctions functions;
    bool complete = true;
// memcpy carries the address over because C++ has no portable cast from void* to a function
// pointer. One missing name makes the whole table count as not loaded.
#define QORDA_XLIB_LOAD(name)                               \
  if (void* symbol = sharedLibrarySymbol(library, #name)) { \
    std::memcpy(&functions.name, &symbol, sizeof symbol);   \
  } else {                                                  \
    complete = false;                                       \
  }
    QORDA_XLIB_FUNCTIONS(QORDA_XLIB_LOAD)
#undef QORDA_XLIB_LOAD
    return complete ? &functions : nullptr;
  }();
  return loaded;
}

// Only reached with a display open, so with Xlib loaded.
const XlibFunctions& xlib() { return *loadXlib(); }

// A lost connection ends the program like any failed device: one line,
// the terminal restored (Xlib's own handler would exit without either).
// Xlib ends the process when this handler returns and it cannot be left by
// an exception, so, like a signal, it ends the program here.
int connectionLost(Display*) { fatal("X display connection", errno ? errno : EPIPE); }

// A refused request (a window already gone, a server short of memory)
// costs the picture at most, never the print run.
int requestFailed(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Needs 0 <= x < 640 and 0 <= y < 400. For x = 13, y = 2 the byte is 2 x 80 + 1 = 161 and the mask
// 80h >> 5 = 04h, the same place in all three planes.
int GraphicsPlanes::colourBits(int x, int y) const {
  size_t n = static_cast<size_t>(y) * kPlaneLineBytes + static_cast<size_t>(x / 8);
  uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  int bits = 0;
  if (planes[kPlaneBlue][n] & bit) bits |= 1;
  if (planes[kPlaneRed][n] & bit) bits |= 2;
  if (planes[kPlaneGreen][n] & bit) bits |= 4;
  return bits;
}

// The colour bits run blue, red, green but the output runs red, green, blue: bits 6 (red and
// green) give 255, 255, 0.
void GraphicsPlanes::rgbLine(int y, uint8_t* out) const {
  for (int x = 0; x < kScreenWidth; ++x) {
    int bits = colourBits(x, y);
    out[3 * x] = (bits & 2) ? 255 : 0;
    out[3 * x + 1] = (bits & 4) ? 255 : 0;
    out[3 * x + 2] = (bits & 1) ? 255 : 0;
  }
}

struct ScreenWindow::Impl {
  explicit Impl(const GraphicsPlanes& p) : planes(p) {}

  const GraphicsPlanes& planes;
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  Atom deleteWindow = 0;
  unsigned long pixels[8] = {};  // display pixel of each colour-bit value
  bool keyOrClose = false;
  // Set for good when the window is gone or could not be made. `window` may still hold the old id
  // then, so both are tested.
  bool closed = false;

  bool create();
  void paint();
  void destroyWindow();
};

ScreenWindow::ScreenWindow(const GraphicsPlanes& planes) : impl_(std::make_unique<Impl>(planes)) {}

ScreenWindow::~ScreenWindow() {
  impl_->destroyWindow();
  if (impl_->display) xlib().XCloseDisplay(impl_->display);
}

bool ScreenWindow::connect(const std::string& display, std::string& why) {
  if (display.empty()) {
    why = "DISPLAY is not set: the screen preview runs without a window.";
    return false;
  }
  if (!loadXlib()) {
    why = "Cannot load libX11.so.6: the screen preview runs without a window.";
    return false;
  }
  xlib().XSetIOErrorHandler(connectionLost);
  xlib().XSetErrorHandler(requestFailed);
  impl_->display = xlib().XOpenDisplay(display.c_str());
  if (!impl_->display) {
    why = "Cannot open display " + display + ": the screen preview runs without a window.";
    return false;
  }
  return true;
}

bool ScreenWindow::Impl::create() {
  int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  int depth = DefaultDepth(display, screen);
  Colormap colormap = DefaultColormap(display, screen);
  for (int bits = 0; bits < 8; ++bits) {
    XColor colour{};
    colour.red = (bits & 2) ? 0xFFFF : 0;
    colour.green = (bits & 4) ? 0xFFFF : 0;
    colour.blue = (bits & 1) ? 0xFFFF : 0;
    colour.flags = DoRed | DoGreen | DoBlue;
    // When the colour map refuses a colour, white stays white and the other seven fall back to
    // black.
    pixels[bits] = xlib().XAllocColor(display, colormap, &colour)
                       ? colour.pixel
                       : ((bits == 7) ? WhitePixel(display, screen) : BlackPixel(display, screen));
  }

  window = xlib().XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kScreenWidth,
                                      kScreenHeight, 0, pixels[0], pixels[0]);
  if (!window) return false;
  XSizeHints* hints = xlib().XAllocSizeHints();
  if (hints) {
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = kScreenWidth;
    hints->min_height = hints->max_height = kScreenHeight;
    xlib().XSetWMNormalHints(display, window, hints);
    xlib().XFree(hints);
  }
  deleteWindow = xlib().XInternAtom(display, "WM_DELETE_WINDOW", False);
  // Without this protocol a window manager usually closes a window by cutting the client's
  // connection, which would end in connectionLost(); with it, handleEvents() gets a ClientMessage
  // instead.
  xlib().XSetWMProtocols(display, window, &deleteWindow, 1);
  xlib().XSelectInput(display, window, ExposureMask | KeyPressMask | StructureNotifyMask);
  gc = xlib().XCreateGC(display, window, 0, nullptr);

  // The image is sized for the display's own pixel format, so XPutPixel
  // fills it whatever the depth.
  int pad = BitmapPad(display);
  image = xlib().XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              kScreenWidth, kScreenHeight, pad, 0);
  if (!image) return false;
  // XCreateImage worked out bytes_per_line from the 0 passed for it; at 32 bits per pixel it is
  // 2560, so 1,024,000 bytes are taken. They must come from malloc's family because XDestroyImage
  // frees them.
  image->data =
      static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line), kScreenHeight));
  if (!image->data) return false;
  xlib().XMapWindow(display, window);
  return true;
}

void ScreenWindow::Impl::paint() {
  if (!window || closed || !image) return;
  for (int y = 0; y < kScreenHeight; ++y) {
    // XPutPixel, like XDestroyImage, is a macro that calls through the image itself, so neither is
    // in the function table.
    for (int x = 0; x < kScreenWidth; ++x) XPutPixel(image, x, y, pixels[planes.colourBits(x, y)]);
  }
  xlib().XPutImage(display, window, gc, image, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
  xlib().XSync(display, False);
}

// Also clears up after a create() that stopped halfway, so each resource is tested first, and
// reset so that a second call finds nothing to free.
void ScreenWindow::Impl::destroyWindow() {
  if (image) {
    XDestroyImage(image);  // frees the pixel data too
    image = nullptr;
  }
  if (gc) {
    xlib().XFreeGC(display, gc);
    gc = nullptr;
  }
  if (window && !closed) xlib().XDestroyWindow(display, window);
  window = 0;
  if (display) xlib().XSync(display, False);
}

bool ScreenWindow::show(const std::string& title) {
  if (!impl_->display || impl_->closed) return false;
  if (!impl_->window && !impl_->create()) {
    // destroyWindow() runs before `closed` is set, since it destroys the window only while that is
    // false. Setting it afterwards keeps later calls from trying create() again.
    impl_->destroyWindow();
    impl_->closed = true;
    return false;
  }
  xlib().XStoreName(impl_->display, impl_->window, title.c_str());
  // A window just mapped may not be viewable yet, and the server then drops this picture; the
  // Expose event that follows brings it back through handleEvents().
  impl_->paint();
  return true;
}

void ScreenWindow::repaint() {
  if (impl_->display) impl_->paint();
}

void ScreenWindow::handleEvents() {
  Display* display = impl_->display;
  if (!display || !impl_->window || impl_->closed) return;
  bool exposed = false;
  // XNextEvent would wait on an empty queue, so XPending is asked before each event.
  while (xlib().XPending(display) > 0) {
    XEvent event;
    xlib().XNextEvent(display, &event);
    switch (event.type) {
      case Expose:
        // Many exposed parts cost one full paint after the loop.
        exposed = true;
        break;
      case KeyPress:
        impl_->keyOrClose = true;
        break;
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == impl_->deleteWindow) {
          impl_->keyOrClose = true;
          // The window manager only asks; the window is destroyed here, and `closed` keeps
          // destroyWindow() from doing it twice.
          xlib().XDestroyWindow(display, impl_->window);
          impl_->closed = true;
        }
        break;
      case DestroyNotify:
        // Reached when the window was destroyed from elsewhere: after our own XDestroyWindow
        // above, `closed` ends the handling before its DestroyNotify is read.
        if (event.xdestroywindow.window == impl_->window) {
          impl_->keyOrClose = true;
          impl_->closed = true;
        }
        break;
      default:
        break;
    }
    if (impl_->closed) break;
  }
  if (exposed) impl_->paint();
}

bool ScreenWindow::takeKeyOrClose() {
  bool was = impl_->keyOrClose;
  impl_->keyOrClose = false;
  return was;
}

bool ScreenWindow::isOpen() const { return impl_->window && !impl_->closed; }

namespace {

// Searches depth first below `parent`, whose own title is not compared, and returns the first
// window whose title matches exactly, or 0.
Window findTitled(Display* display, Window parent, const std::string& title) {
  Window root, up;
  Window* children = nullptr;
  unsigned count = 0;
  if (!xlib().XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (xlib().XFetchName(display, children[i], &name) && name) {
      if (title == name) found = children[i];
      xlib().XFree(name);
    }
    // Under a window manager the window sits inside its frame.
    if (!found) found = findTitled(display, children[i], title);
  }
  if (children) xlib().XFree(children);
  return found;
}

}  // namespace

bool sendKeyToWindow(const std::string& displayName, const std::string& title, char key) {
  if (!loadXlib()) return false;
  Display* display = xlib().XOpenDisplay(displayName.c_str());
  if (!display) return false;
  Window window = findTitled(display, DefaultRootWindow(display), title);
  bool sent = false;
  if (window) {
    char text[2] = {key, 0};
    XKeyEvent event{};
    event.type = KeyPress;
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.time = CurrentTime;
    event.same_screen = True;
    // XStringToKeysym takes a keysym's name, which for a letter or digit is the character itself.
    // handleEvents() counts any KeyPress, whatever its keycode.
    event.keycode = xlib().XKeysymToKeycode(display, xlib().XStringToKeysym(text));
    sent = xlib().XSendEvent(display, window, True, KeyPressMask,
                             reinterpret_cast<XEvent*>(&event)) != 0;
    xlib().XSync(display, False);
  }
  xlib().XCloseDisplay(display);
  return sent;
}

bool sendCloseToWindow(const std::string& displayName, const std::string& title) {
  if (!loadXlib()) return false;
  Display* display = xlib().XOpenDisplay(displayName.c_str());
  if (!display) return false;
  Window window = findTitled(display, DefaultRootWindow(display), title);
  bool sent = false;
  if (window) {
    XClientMessageEvent event{};
    event.type = ClientMessage;
    event.display = display;
    event.window = window;
    event.message_type = xlib().XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the data an array of longs: l[0] names the protocol, the value
    // handleEvents() compares with deleteWindow, and l[1] carries the time.
    event.format = 32;
    event.data.l[0] = static_cast<long>(xlib().XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.data.l[1] = CurrentTime;
    // An empty event mask sends the event to the client that created the window, whatever events
    // it selected.
    sent = xlib().XSendEvent(display, window, False, NoEventMask,
                             reinterpret_cast<XEvent*>(&event)) != 0;
    xlib().XSync(display, False);
  }
  xlib().XCloseDisplay(display);
  return sent;
}

}  // namespace qorda
