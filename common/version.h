#ifndef QORDA_COMMON_VERSION_H_
#define QORDA_COMMON_VERSION_H_

namespace qorda {

// The print program's banner carries this version text.
constexpr const char kVersionText[] = "ver 0.21(94/ 8/25)";

}  // namespace qorda

#endif  // QORDA_COMMON_VERSION_H_
