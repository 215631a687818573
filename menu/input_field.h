// Input fields, the pieces the menu's screens are built from: a value, a
// place and width on the screen, display attributes, and an edit through
// the line editor.  The kinds differ only in their value and in how it
// turns into text and back: the operations done, getText and setText.
#ifndef QORDA_MENU_INPUT_FIELD_H_
#define QORDA_MENU_INPUT_FIELD_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "menu/line_editor.h"
#include "menu/menu_screen.h"

namespace qorda {

enum class Alignment : int16_t { kLeft = 0, kCentred = 1, kRight = 2 };

// Text of exactly `width` cells: cut or padded with blanks as `alignment`
// says; a double-byte character cut in two shows a blank for its half.
std::string alignedText(std::string_view text, int width, Alignment alignment);

// The common part of every field.  A screen creates its fields, sets the
// attributes it wants directly, places and draws them, and calls done()
// before it releases them.
class InputField {
 public:
  explicit InputField(MenuScreen& screen) : screen_(screen) {}
  virtual ~InputField() = default;
  InputField(const InputField&) = delete;
  InputField& operator=(const InputField&) = delete;

  // The kind's operations, in this order.
  // Blanks the field's cells (drawn or not); the owner then releases it.
  virtual void done() { erase(); }
  virtual std::string getText() const = 0;
  virtual void setText(std::string_view text) = 0;

  void setPos(int c, int r) {
    column = c;
    row = r;
  }
  void setWidth(int w) { width = w; }
  void setAttr(uint16_t a) { attribute = a; }
  std::string formattedText() const { return alignedText(getText(), width, alignment); }
  void draw();
  void erase();
  // The three below do nothing while the field is not shown.  The edit
  // starts from the field's text, or from `from` when given (the value
  // stays as it is unless the edit changes the text).
  void edit(const std::optional<std::string>& from = std::nullopt);
  void highlight();
  void unhighlight();
  bool hasChanged() const { return changed; }

  int column = 1;
  int row = 1;
  int width = 10;
  int maxLength = 10;
  Alignment alignment = Alignment::kLeft;
  uint16_t attribute = 0x47;
  bool changed = false;
  uint16_t normalAttr = 0x47;
  uint16_t highlightAttr = kAttrHighlight;
  uint16_t editAttr = 0x46;
  bool shown = false;
  std::function<void()> idleHook = [] {};
  std::function<void(bool)> helpHook = [](bool) {};
  std::function<std::string()> recallHook = [] { return std::string(); };

 protected:
  MenuScreen& screen_;
};

class TextField : public InputField {
 public:
  explicit TextField(MenuScreen& screen);
  std::string getText() const override { return text_; }
  void setText(std::string_view text) override;

 private:
  std::string text_;
};

class IntegerField : public InputField {
 public:
  explicit IntegerField(MenuScreen& screen);
  std::string getText() const override;
  void setText(std::string_view text) override;
  void setValue(int32_t v);
  int32_t value() const { return value_; }

 protected:
  int32_t value_ = 0;
  int32_t minimum_ = INT32_MIN;
  int32_t maximum_ = INT32_MAX;
};

// Shows the 32-bit value as hexadecimal digits and reads the text as such.
class HexField : public IntegerField {
 public:
  explicit HexField(MenuScreen& screen);
  std::string getText() const override;
  void setText(std::string_view text) override;
};

class RealField : public InputField {
 public:
  explicit RealField(MenuScreen& screen);
  std::string getText() const override;
  void setText(std::string_view text) override;
  void setReal(double v) { value_ = v; }
  double value() const { return value_; }

 private:
  double value_ = 0.0;
  int decimals_ = 3;
};

// A field of the menu's screens: white, yellow while edited, at its place.
template <typename Field>
std::unique_ptr<Field> menuField(MenuScreen& screen, int column, int row, int width) {
  auto field = std::make_unique<Field>(screen);
  field->attribute = kAttrWhite;
  field->normalAttr = kAttrWhite;
  field->editAttr = kAttrYellow;
  field->setPos(column, row);
  field->setWidth(width);
  return field;
}

}  // namespace qorda

#endif  // QORDA_MENU_INPUT_FIELD_H_
