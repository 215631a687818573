#include "menu/settings_form.h"

#include <memory>
#include <optional>
#include <vector>

#include "common/text.h"
#include "menu/input_field.h"
#include "menu/number_text.h"

namespace qorda {
namespace {

constexpr const char* kLabelLines[8] = {
    "PEN1 =       LINE1=             MAG      =", "PEN2 =       LINE2=             OFFSET X =",
    "PEN3 =       LINE3=             OFFSET Y =", "PEN4 =       LINE4=             ADJUST X =",
    "PEN5 =       LINE5=             ADJUST Y =", "PEN6 =       LINE6=             UNIT     =",
    "PEN7 =       LINE7=             PRINTER  =", "PEN8 =       LINE8=             ROTATE   =",
};

// A key that opens the field under the cursor with itself as its text.
// The first of the rows below the fields that tell of a failed save.
constexpr int kFailureRow = 13;

bool startsEdit(uint8_t k) {
  return (k >= '0' && k <= '9') || k == '+' || k == '-' || k == '.' || (k >= 'A' && k <= 'F') ||
         (k >= 'a' && k <= 'f');
}

class Form {
 public:
  Form(MenuScreen& screen, SetFiles& sets) : screen_(screen), sets_(sets) {}
  void run(int n, const std::string& chosenTitle);

 private:
  template <typename Field>
  void add(int column, int row, int width, const std::string& text) {
    auto field = menuField<Field>(screen_, column, row, width);
    field->setText(text);
    field->draw();
    fields_.push_back(std::move(field));
  }
  // Edits field i from its own text, or from `from` when given.
  void editField(int i, uint8_t initialCommand, std::optional<std::string> from = std::nullopt);
  void moveTo(int i);
  // Below the fields: the failed save's line, where the sets live, and
  // what the keys do now.
  void showSaveFailure();
  void writeBack();

  MenuScreen& screen_;
  SetFiles& sets_;
  std::vector<std::unique_ptr<InputField>> fields_;
  int current_ = 0;
};

void Form::run(int n, const std::string& chosenTitle) {
  const MenuSettings& s = sets_.settings;
  showTitle(screen_);
  writeText(screen_, "    CFG file No." + std::to_string(n) + "\r\n");
  // A title wider than the screen would wrap onto the rows below and push
  // the labels away from their fields: it is cut at the screen's edge,
  // and every row is placed.
  std::string title = visibleText(chosenTitle);
  if (title.size() > static_cast<size_t>(kScreenColumns)) {
    title = alignedText(title, kScreenColumns, Alignment::kLeft);
  }
  gotoXY(screen_, 1, 2);
  writeText(screen_, title);
  for (int i = 0; i < 8; ++i) {
    gotoXY(screen_, 1, 4 + i);
    writeText(screen_, kLabelLines[i]);
  }

  for (int i = 0; i < 8; ++i) {
    add<IntegerField>(8, 4 + i, 3, std::to_string(s.PenWidthTable[static_cast<size_t>(i)] + 1));
  }
  for (int i = 0; i < 8; ++i) {
    add<HexField>(21, 4 + i, 9, hexText(s.LinePatternTable[static_cast<size_t>(i)], 8));
  }
  add<RealField>(44, 4, 8, fixedText(s.magnification * 100, 2));
  add<RealField>(44, 5, 8, fixedText(s.offsetX, 2));
  add<RealField>(44, 6, 8, fixedText(s.offsetY, 2));
  add<RealField>(44, 7, 8, fixedText(s.adjustX, 3));
  add<RealField>(44, 8, 8, fixedText(s.adjustY, 3));
  add<RealField>(44, 9, 8, fixedText(s.unitsPerMm, 3));
  add<IntegerField>(44, 10, 3, rightAligned(s.printerNo, 3));
  add<IntegerField>(44, 11, 3, s.rotateFlag ? "1" : "0");

  current_ = 0;
  fields_[0]->highlight();
  bool unsaved = false;
  for (;;) {
    readCommandKey(screen_);
    uint8_t k = screen_.key;
    if (k == kKeyEscape) {
      // With a change, the set is saved as the form is left; a save that
      // fails keeps the form open with the values as typed.
      if (!sets_.setChanged) break;
      writeBack();
      if (saveSet(sets_, n)) break;
      // No key will come to try again: the menu tells of the failure.
      if (screen_.leaving || screen_.keyboard.source.atEnd()) break;
      showSaveFailure();
      unsaved = true;
      continue;
    }
    if (unsaved && (k == 'Q' || k == 'q')) {
      // Left without saving, as the failure's lines offer.
      sets_.setChanged = false;
      break;
    }
    if (startsEdit(k)) {
      sets_.setChanged = true;
      // The typed character starts a new value; the edit goes on from the
      // text as typed, so that what is typed is what is stored (1, ".", 2
      // is 1.2, not 1.2 in front of the ".000" of 1).
      std::string typed(1, static_cast<char>(k));
      fields_[static_cast<size_t>(current_)]->setText(typed);
      editField(current_, kKeyRight, typed);
    } else if (k == kKeyTab || k == kKeyEnter) {
      editField(current_, 0);
    } else if (k == kKeyUp) {
      moveTo((current_ + kFormFields - 1) % kFormFields);
    } else if (k == kKeyDown) {
      moveTo((current_ + 1) % kFormFields);
    } else if (k == kKeyLeft) {
      moveTo(current_ - 8 >= 0 ? current_ - 8 : current_);
    } else if (k == kKeyRight) {
      moveTo(current_ + 8 <= kFormFields - 1 ? current_ + 8 : current_);
    }
  }
  screen_.key = kKeyEscape;
  for (auto& field : fields_) field->done();
  fields_.clear();
}

void Form::editField(int i, uint8_t initialCommand, std::optional<std::string> from) {
  InputField& field = *fields_[static_cast<size_t>(i)];
  screen_.key = initialCommand;
  field.unhighlight();
  field.edit(from);
  if (field.hasChanged()) sets_.setChanged = true;
  field.highlight();
  // The key that ended the edit is not acted on.
  screen_.key = 0;
}

void Form::showSaveFailure() {
  const std::string lines[] = {
      sets_.saveFailure,
      programDirHint(sets_.programDir),
      "ESC saves again, Q leaves the form without saving.",
  };
  // The first line may take two rows.
  for (int i = 0; i < 3; ++i) {
    gotoXY(screen_, 1, kFailureRow + (i == 0 ? 0 : i + 1));
    writeText(screen_, visibleText(lines[i]));
    clearToEndOfLine(screen_);
  }
  sets_.saveFailure.clear();
  fields_[static_cast<size_t>(current_)]->highlight();
}

void Form::moveTo(int i) {
  fields_[static_cast<size_t>(current_)]->unhighlight();
  current_ = i;
  fields_[static_cast<size_t>(current_)]->highlight();
}

void Form::writeBack() {
  MenuSettings& s = sets_.settings;
  auto text = [this](int i) { return fields_[static_cast<size_t>(i)]->getText(); };
  for (int i = 0; i < 8; ++i) {
    s.PenWidthTable[static_cast<size_t>(i)] = static_cast<uint8_t>(textToInt(text(i)) - 1);
    s.LinePatternTable[static_cast<size_t>(i)] =
        static_cast<uint32_t>(textToInt("$" + text(8 + i)));
  }
  s.magnification = textToReal(text(16)) / 100;
  s.offsetX = textToReal(text(17));
  s.offsetY = textToReal(text(18));
  s.adjustX = textToReal(text(19));
  s.adjustY = textToReal(text(20));
  s.unitsPerMm = textToReal(text(21));
  s.printerNo = static_cast<int16_t>(textToInt(text(22)));
  s.rotateFlag = textToInt(text(23)) > 0;
}

}  // namespace

bool loadSetOrReport(MenuScreen& screen, SetFiles& sets, int n) {
  if (loadSet(sets, n)) return true;
  writeText(screen, noBaseFileMessage(sets.programDir) + "\r\n");
  sets.baseFileMissing = true;
  return false;
}

void settingsForm(MenuScreen& screen, SetFiles& sets, int n, const std::string& chosenTitle) {
  Form(screen, sets).run(n, chosenTitle);
}

bool editSet(MenuScreen& screen, SetFiles& sets, int n, const std::string& chosenTitle) {
  if (!loadSetOrReport(screen, sets, n)) return false;
  settingsForm(screen, sets, n, chosenTitle);
  return true;
}

}  // namespace qorda
