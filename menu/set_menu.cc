/*
 * Loops between the list of sets and the settings form: the key that closes the list decides
 * whether the chosen set is edited, returned to be run, or the program ends. Each pass builds a
 * new SetMenu, so what lasts between passes lives in MenuState, SetFiles and screen.key. While the
 * list is up its fields hold the titles; the title file is read on entry and rewritten on leaving
 * if a title changed. A failed save leaves its text in saveFailure for the screen to show later.
 */
#include "menu/set_menu.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "common/host_error.h"
#include "common/text.h"
#include "menu/input_field.h"
#include "menu/settings_form.h"
#include "platform/files.h"

namespace qorda {
namespace {

constexpr size_t kMaxTitle = 255;
constexpr size_t kMaxPlotFiles = 255;
constexpr int kPromptRow = 24;
// The row between the titles and the prompt: a failed save's line.
constexpr int kNoteRow = 23;

enum class Transfer { kMove, kCopy };

uint8_t upperKey(uint8_t k) {
  return (k >= 'a' && k <= 'z') ? static_cast<uint8_t>(k - 'a' + 'A') : k;
}

// One showing of the list. The field vectors are indexed by set number and filled by run(), so
// methods that reach a field work only after that.
class SetMenu {
 public:
  SetMenu(MenuScreen& screen, SetFiles& sets, MenuState& state)
      : screen_(screen), sets_(sets), state_(state) {}
  // False when the menu ends the program.
  bool run(int start);

 private:
  void prompt(const char* text) {
    gotoXY(screen_, 1, kPromptRow);
    writeText(screen_, text);
    clearToEndOfLine(screen_);
  }
  // The line of a save that failed, shown once.
  void showSaveFailure() {
    if (sets_.saveFailure.empty()) return;
    gotoXY(screen_, 1, kNoteRow);
    writeText(screen_, visibleText(sets_.saveFailure));
    clearToEndOfLine(screen_);
    sets_.saveFailure.clear();
  }
  IntegerField& number(int k) { return *numbers_[static_cast<size_t>(k)]; }
  TextField& title(int k) { return *titles_[static_cast<size_t>(k)]; }
  // `by` must not be negative, since % would then give a negative index. Up therefore adds
  // kSetCount - 1: with 21 sets, from set 0, (0 + 20) % 21 = 20.
  void step(int by) {
    number(state_.currentSet).unhighlight();
    state_.currentSet = (state_.currentSet + by) % kSetCount;
    number(state_.currentSet).highlight();
  }
  void editTitle();
  bool moveOrCopySet(Transfer mode);
  void writeTitles();

  MenuScreen& screen_;
  SetFiles& sets_;
  MenuState& state_;
  std::vector<std::unique_ptr<TextField>> titles_;
  std::vector<std::unique_ptr<IntegerField>> numbers_;
};

bool SetMenu::run(int start) {
  showTitle(screen_);
  state_.titlesChanged = false;
  std::string path = titleFileName(sets_.programDir);
  std::vector<std::string> lines;
  if (!pathExists(path)) {
    // Made empty where the folder lets it be; a folder that does not
    // still shows the menu, with no titles yet (a save says the rest).
    try {
      OutputFile(path).close();
    } catch (const HostError&) {
    }
  } else if (!readTextLines(path, lines)) {
    // Going on without the titles would let the next changed title overwrite the whole file with
    // blank lines.
    throw HostError("open " + path, errno);
  }
  for (int k = 0; k < kSetCount; ++k) {
    // Set k sits in row k + 2, so 21 sets fill rows 2 to 22, just above kNoteRow.
    titles_.push_back(menuField<TextField>(screen_, 6, k + 2, 70));
    std::string line = static_cast<size_t>(k) < lines.size() ? lines[static_cast<size_t>(k)] : "";
    if (line.size() > kMaxTitle) line.resize(kMaxTitle);
    title(k).setText(line);
    title(k).draw();
    numbers_.push_back(menuField<IntegerField>(screen_, 2, k + 2, 3));
    number(k).setValue(k);
    number(k).draw();
  }
  state_.currentSet = start;
  number(start).highlight();
  // A failure may be waiting from the form, or from the titles written when the list was last
  // left.
  showSaveFailure();
  prompt(kCommandPrompt);

  for (;;) {
    readCommandKey(screen_);
    screen_.key = upperKey(screen_.key);
    uint8_t k = screen_.key;
    if (k == kKeyTab || k == kKeyRight) {
      editTitle();
    } else if (k == kKeyUp) {
      step(kSetCount - 1);
    } else if (k == kKeyDown) {
      step(1);
    } else if (k == 'M' || k == 'C') {
      // A source that cannot be loaded ends the menu where it stands.
      if (!moveOrCopySet(k == 'M' ? Transfer::kMove : Transfer::kCopy)) return false;
      showSaveFailure();
      prompt(kCommandPrompt);
    }
    // Read again because editTitle and moveOrCopySet set the key to 0; the Enter or ESC that ended
    // them must not also leave the menu.
    k = screen_.key;
    if (k == kKeyEnter || k == kKeyEscape || k == ' ' || k == 'E' || k == 'Q' || k == 'R') break;
  }

  state_.chosenTitle = title(state_.currentSet).getText();
  if (state_.titlesChanged) writeTitles();
  for (int k = 0; k < kSetCount; ++k) {
    title(k).done();
    number(k).done();
  }
  titles_.clear();
  numbers_.clear();
  return true;
}

// titlesChanged is only ever set here, so a later edit that changes nothing does not drop an
// earlier change.
void SetMenu::editTitle() {
  screen_.key = 0;
  number(state_.currentSet).unhighlight();
  title(state_.currentSet).edit();
  number(state_.currentSet).highlight();
  if (title(state_.currentSet).hasChanged()) state_.titlesChanged = true;
  screen_.key = 0;
}

// Copies by loading the source into sets_ and saving it under the target's number. The cursor
// stays on the target, even after ESC.
bool SetMenu::moveOrCopySet(Transfer mode) {
  prompt(mode == Transfer::kMove ? "move to " : "copy to ");
  int source = state_.currentSet;
  do {
    readCommandKey(screen_);
    screen_.key = upperKey(screen_.key);
    if (screen_.key == kKeyUp || screen_.key == kKeyDown) {
      step(screen_.key == kKeyUp ? kSetCount - 1 : 1);
      // The source stays marked while the cursor moves.
      number(source).highlight();
    }
  } while (screen_.key != kKeyEnter && screen_.key != kKeyEscape);
  int target = state_.currentSet;
  bool confirmed = screen_.key == kKeyEnter;
  // Unmark first, then mark: when target and source are the same set, the other order would leave
  // it unmarked.
  number(source).unhighlight();
  number(target).highlight();
  screen_.key = 0;
  // Onto itself, a move would end by erasing the set it moved.
  if (confirmed && target != source) {
    if (!loadSetOrReport(screen_, sets_, source)) return false;
    // A target that could not be saved keeps its title, and a move keeps
    // its source.
    if (!saveSet(sets_, target)) {
      prompt(kCommandPrompt);
      return true;
    }
    title(target).setText(title(source).getText());
    title(target).draw();
    if (mode == Transfer::kMove) {
      title(source).setText("");
      title(source).draw();
      // Comes last, once the target is saved and has taken over the title.
      deleteSet(sets_, source);
    }
    state_.titlesChanged = true;
  }
  prompt(kCommandPrompt);
  return true;
}

// Empty titles get a line too, because a line's position is its set number.
void SetMenu::writeTitles() {
  std::string text;
  for (int k = 0; k < kSetCount; ++k) text += title(k).getText() + "\r\n";
  saveMenuFile(titleFileName(sets_.programDir), text, sets_.saveFailure);
}

}  // namespace

std::string titleFileName(const std::string& programDir) { return programDir + "qordam.cfg"; }

// Arguments "a" and "b" give " a b"; no arguments give an empty list, without the blank.
std::string plotFileList(int argc, char** argv) {
  std::string list;
  for (int i = 1; i < argc; ++i) list += std::string(" ") + argv[i];
  if (list.size() > kMaxPlotFiles) list.resize(kMaxPlotFiles);
  return list;
}

std::string askPlotFiles(MenuScreen& screen) {
  showTitle(screen);
  writeText(screen, "\r\n");
  writeText(screen, "File : ");
  // "File : " takes seven columns, so the answer starts in column 8.
  auto field = menuField<TextField>(screen, 8, 2, 70);
  field->setText("");
  field->draw();
  field->highlight();
  field->edit();
  std::string answer = " " + field->getText();
  field->done();
  return answer;
}

bool showSetMenu(MenuScreen& screen, SetFiles& sets, MenuState& state, int start) {
  return SetMenu(screen, sets, state).run(start);
}

std::optional<int> runMenu(MenuScreen& screen, SetFiles& sets, MenuState& state) {
  for (;;) {
    if (!showSetMenu(screen, sets, state, state.currentSet)) return std::nullopt;
    uint8_t k = screen.key;
    if (k == ' ' || k == 'E') {
      if (!editSet(screen, sets, state.currentSet, state.chosenTitle)) return std::nullopt;
    } else if (k == kKeyEnter || k == 'R') {
      if (setExists(sets, state.currentSet)) return state.currentSet;
      if (!editSet(screen, sets, state.currentSet, state.chosenTitle)) return std::nullopt;
    } else if (k == kKeyEscape || k == 'Q') {
      // Only quitting clears the screen; the other ways out leave the load failure's message
      // readable.
      clearScreen(screen);
      return std::nullopt;
    }
  }
}

}  // namespace qorda
