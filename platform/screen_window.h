// The graphics screen of the preview: the three colour planes of a
// 640 x 400 screen and the fourth plane that is only ever cleared, as plain
// memory, and a window on the X display that shows them.
//
// A plane is 80 bytes per line x 400 lines; byte n holds pixels
// 8 x (n mod 80) to 8 x (n mod 80) + 7 of line n div 80, leftmost pixel in
// bit 7 (the band buffer's bit order).  A pixel's colour is red from the red
// plane, green from the green plane, blue from the blue plane, each full or
// off.
#ifndef QORDA_PLATFORM_SCREEN_WINDOW_H_
#define QORDA_PLATFORM_SCREEN_WINDOW_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qorda {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;
constexpr size_t kPlaneLineBytes = kScreenWidth / 8;
constexpr size_t kPlaneSize = kPlaneLineBytes * kScreenHeight;
static_assert(kPlaneSize == 32000);

// The planes in the order of their segments: A800h, B000h, B800h, E000h.
enum PlaneIndex : size_t { kPlaneBlue = 0, kPlaneRed = 1, kPlaneGreen = 2, kPlaneFourth = 3 };
constexpr size_t kPlaneCount = 4;

struct GraphicsPlanes {
  std::array<std::array<uint8_t, kPlaneSize>, kPlaneCount> planes{};
  bool displayOn = false;  // the graphics display has been switched on

  std::array<uint8_t, kPlaneSize>& plane(size_t index) { return planes[index]; }
  const std::array<uint8_t, kPlaneSize>& plane(size_t index) const { return planes[index]; }

  // The pixel's colour bits: 1 blue, 2 red, 4 green (the planes' order).
  int colourBits(int x, int y) const;

  // One screen line as 8-bit red, green, blue triples (640 x 3 bytes).
  void rgbLine(int y, uint8_t* out) const;
};

// A window of 640 x 400 pixels on the X display showing the planes.  It
// keeps a reference to the planes it shows; they must outlive it.
class ScreenWindow {
 public:
  explicit ScreenWindow(const GraphicsPlanes& planes);
  ~ScreenWindow();
  ScreenWindow(const ScreenWindow&) = delete;
  ScreenWindow& operator=(const ScreenWindow&) = delete;

  // Connects to the display named `display` (the value of DISPLAY).  False,
  // with the reason in `why` (one sentence, no line end), when DISPLAY is
  // not set or the display cannot be opened.
  bool connect(const std::string& display, std::string& why);

  // Creates and maps the window on its first call, sets its title (the
  // bytes as they are), and paints it.  False when no window could be made.
  bool show(const std::string& title);

  // Paints the planes into the window and waits until the display has
  // drawn them.
  void repaint();

  // Handles what the display has sent: exposed parts are repainted, a key
  // or the window's closing is remembered.  Never blocks.
  void handleEvents();

  // A key was pressed in the window, or the window was closed, since the
  // last call; clears the record.
  bool takeKeyOrClose();

  bool isOpen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// For the end-to-end tests, which play the user: sends a key press with
// the character `key` to the top-level window titled `title` on `display`.
// False when the display or the window is not found.
bool sendKeyToWindow(const std::string& display, const std::string& title, char key);

// The same for the window manager's request to close the window.
bool sendCloseToWindow(const std::string& display, const std::string& title);

}  // namespace qorda

#endif  // QORDA_PLATFORM_SCREEN_WINDOW_H_
