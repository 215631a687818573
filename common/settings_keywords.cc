/*
 * Matches one line against one keyword; the views in the result point into `upper` and `line`,
 * which must outlive it.
 */
#include "common/settings_keywords.h"

namespace qorda {

KeywordMatch matchKeyword(std::string_view upper, std::string_view line, std::string_view name,
                          const std::optional<KeywordRange>& range, bool indexed) {
  KeywordMatch m;
  if (upper.substr(0, name.size()) != name) return m;
  size_t eq = upper.find('=');
  m.value.text = eq == std::string_view::npos ? upper : upper.substr(eq + 1);
  m.value.asWritten = eq == std::string_view::npos ? line : line.substr(eq + 1);
  if (indexed) {
    if (upper.size() <= name.size()) return m;
    // "PEN3" gives index 2; any character but 1 to 8 leaves the line unapplied.
    int i = upper[name.size()] - '1';
    if (i < 0 || i > 7) return m;
    m.value.index = static_cast<size_t>(i);
    m.value.integer = parseInt(m.value.text);
  }
  if (range) {
    double v = parseReal(m.value.text);
    // Not clamped: MAG=2000 gives the fallback 100, not 1000.
    m.value.number = (v < range->min || v > range->max) ? range->fallback : v;
  }
  m.applies = true;
  return m;
}

}  // namespace qorda
