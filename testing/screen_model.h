// A text screen that takes the menu's escape sequences, so that tests can
// look at what the user would see: the characters and the display
// attribute of every cell, and the cursor.
#ifndef QORDA_TESTING_SCREEN_MODEL_H_
#define QORDA_TESTING_SCREEN_MODEL_H_

#include <string>
#include <string_view>
#include <vector>

namespace qorda::testing {

class ScreenModel {
 public:
  explicit ScreenModel(int rows = 25, int columns = 80)
      : rows_(rows),
        columns_(columns),
        cells_(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), ' ')),
        attrs_(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns))) {}

  // Interprets ESC [ row ; col H, ESC [2J, ESC [0K, ESC [ ... m, CR and LF;
  // every other byte is put at the cursor, which moves one cell right (a
  // byte past the last column wraps to the next row; LF on the last row
  // scrolls).
  void feed(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t j = i + 2;
        std::string params;
        while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E))
          params.push_back(bytes[j++]);
        if (j >= bytes.size()) break;
        control(params, bytes[j]);
        i = j;
      } else if (c == '\r') {
        column = 1;
      } else if (c == '\n') {
        newLine();
      } else {
        // A character past the last column goes to the start of the next
        // row, as a terminal wraps.
        if (column > columns_) {
          column = 1;
          newLine();
        }
        if (row >= 1 && row <= rows_ && column >= 1 && column <= columns_) {
          cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = c;
          attrs_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = attribute_;
        }
        ++column;
      }
    }
  }

  // Row r (from 1) with its trailing blanks removed.
  std::string line(int r) const {
    std::string text = cells_[static_cast<size_t>(r - 1)];
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // `count` cells from column c of row r.
  std::string text(int r, int c, int count) const {
    return cells_[static_cast<size_t>(r - 1)].substr(static_cast<size_t>(c - 1),
                                                     static_cast<size_t>(count));
  }
  // The parameters of the last ESC [ ... m before the cell was written
  // ("" after a reset).
  const std::string& attribute(int r, int c) const {
    return attrs_[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
  }

  int row = 1;
  int column = 1;

 private:
  void control(const std::string& params, char final) {
    if (final == 'H') {
      size_t semi = params.find(';');
      row = params.empty() ? 1 : std::stoi(params.substr(0, semi));
      column = semi == std::string::npos ? 1 : std::stoi(params.substr(semi + 1));
    } else if (final == 'J') {
      for (auto& r : cells_) r.assign(static_cast<size_t>(columns_), ' ');
      for (auto& r : attrs_) r.assign(static_cast<size_t>(columns_), "");
    } else if (final == 'K') {
      for (int c = column; c <= columns_; ++c) {
        cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(c - 1)] = ' ';
      }
    } else if (final == 'm') {
      attribute_ = params;
    }
  }

  // Down one row; on the last row the screen scrolls up.
  void newLine() {
    if (row < rows_) {
      ++row;
      return;
    }
    cells_.erase(cells_.begin());
    cells_.push_back(std::string(static_cast<size_t>(columns_), ' '));
    attrs_.erase(attrs_.begin());
    attrs_.push_back(std::vector<std::string>(static_cast<size_t>(columns_)));
  }

  int rows_;
  int columns_;
  std::vector<std::string> cells_;
  std::vector<std::vector<std::string>> attrs_;
  std::string attribute_;
};

}  // namespace qorda::testing

#endif  // QORDA_TESTING_SCREEN_MODEL_H_
