#ifndef QORDA_COMMON_VERSION_H_
#define QORDA_COMMON_VERSION_H_

namespace qorda {

// The print program's banner: this text, then the version text.
constexpr const char kBannerText[] = "HP-GL plotter file print out program ";
// The print program's banner carries this version text.
constexpr const char kVersionText[] = "ver 0.21(94/ 8/25)";
// The version of this project's release (the build checks it against the
// project's version in CMakeLists.txt).
constexpr const char kProjectVersion[] = "0.21";

}  // namespace qorda

#endif  // QORDA_COMMON_VERSION_H_
