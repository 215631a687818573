/*
 * Draws the fields of a menu form and lets the user edit them as text, whatever type of value they
 * hold. InputField does the drawing and editing, and the derived fields supply getText and setText
 * to convert between value and text. A field must be drawn first: highlight, unhighlight and edit
 * do nothing until draw has set shown, and erase clears it again.
 */
#include "menu/input_field.h"

#include "menu/number_text.h"

namespace qorda {
namespace {

constexpr size_t kMaxText = 255;

std::string leftAligned(std::string_view text, int width) {
  std::string s(text);
  if (static_cast<int>(s.size()) > width) {
    // The cell at the window's edge must not show half a character.
    if (byteKind(s, width) == 1) s[static_cast<size_t>(width - 1)] = ' ';
    s.resize(static_cast<size_t>(width));
  } else {
    s.append(static_cast<size_t>(width) - s.size(), ' ');
  }
  return s;
}

}  // namespace

std::string alignedText(std::string_view text, int width, Alignment alignment) {
  if (width <= 0) return "";
  int length = static_cast<int>(text.size());
  switch (alignment) {
    case Alignment::kLeft:
      return leftAligned(text, width);
    case Alignment::kRight: {
      std::string s(text);
      if (length > width) {
        // The last width bytes are kept: 8 bytes in a width of 5 start at k = 3. If that cut falls
        // inside a two-byte character, its left-over second half is blanked.
        int k = length - width;
        if (byteKind(s, k) == 1) s[static_cast<size_t>(k)] = ' ';
        return s.substr(static_cast<size_t>(k));
      }
      return std::string(static_cast<size_t>(width - length), ' ') + s;
    }
    case Alignment::kCentred: {
      int d = width - length;
      if (d < 1) return leftAligned(text, width);
      // An odd space goes to the right: 4 bytes in a width of 7 leave d = 3, so one space before
      // and two after.
      return std::string(static_cast<size_t>(d / 2), ' ') + std::string(text) +
             std::string(static_cast<size_t>(d / 2 + d % 2), ' ');
    }
  }
  return leftAligned(text, width);
}

void InputField::draw() {
  gotoXY(screen_, column, row);
  setAttribute(screen_, attribute);
  writeText(screen_, visibleText(formattedText()));
  setAttribute(screen_, kAttrReset);
  shown = true;
  // Writing moved the cursor, so it is put back on the field's first cell.
  gotoXY(screen_, column, row);
}

void InputField::erase() {
  gotoXY(screen_, column, row);
  setAttribute(screen_, 0);
  // A negative width would turn into a huge size_t, so it counts as 0.
  writeText(screen_, std::string(static_cast<size_t>(width > 0 ? width : 0), ' '));
  setAttribute(screen_, kAttrReset);
  shown = false;
}

void InputField::highlight() {
  if (!shown) return;
  setAttr(highlightAttr);
  draw();
}

void InputField::unhighlight() {
  if (!shown) return;
  setAttr(normalAttr);
  draw();
}

void InputField::edit(const std::optional<std::string>& from) {
  if (!shown) return;
  setAttr(editAttr);
  setAttribute(screen_, editAttr);
  std::string buffer = from ? *from : getText();
  if (buffer.size() > kEditBufferSize - 1) buffer.resize(kEditBufferSize - 1);
  EditHooks hooks{idleHook, helpHook, recallHook};
  editLine(screen_, buffer, column, row, width, 1, 1, maxLength, hooks);
  changed = screen_.editChanged;
  // An untouched field is not written back, because its text can hold less than its value: a
  // RealField shows only decimals_ decimals, and reading them back would lose the rest.
  if (changed) setText(buffer);
  setAttr(normalAttr);
  draw();
}

TextField::TextField(MenuScreen& screen) : InputField(screen) {
  maxLength = static_cast<int>(kMaxText);
  alignment = Alignment::kLeft;
}

void TextField::setText(std::string_view text) { text_ = std::string(text.substr(0, kMaxText)); }

IntegerField::IntegerField(MenuScreen& screen) : InputField(screen) {
  maxLength = 10;
  alignment = Alignment::kRight;
}

std::string IntegerField::getText() const { return std::to_string(value_); }

void IntegerField::setText(std::string_view text) { setValue(textToInt(text)); }

// Text typed into the field arrives here too, so a number out of range is moved to the nearest
// limit rather than refused.
void IntegerField::setValue(int32_t v) {
  value_ = v > maximum_ ? maximum_ : v < minimum_ ? minimum_ : v;
}

HexField::HexField(MenuScreen& screen) : IntegerField(screen) { maxLength = 8; }

// The cast shows a negative value as its 32-bit pattern, so -1 reads FFFFFFFF, which just fits the
// maximum length of 8.
std::string HexField::getText() const { return hexText(static_cast<uint32_t>(value_), 1); }

// The added $ makes textToInt read the digits as hexadecimal; the limits of setValue then apply as
// for decimal input.
void HexField::setText(std::string_view text) { setValue(textToInt("$" + std::string(text))); }

RealField::RealField(MenuScreen& screen) : InputField(screen) {
  maxLength = 20;
  alignment = Alignment::kRight;
}

std::string RealField::getText() const { return fixedText(value_, decimals_); }

void RealField::setText(std::string_view text) { value_ = textToReal(text); }

}  // namespace qorda
