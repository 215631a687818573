// Where the printer byte stream goes: the printer device, a numbered output
// file, or a recorder in tests.
#ifndef QORDA_COMMON_OUTPUT_CHANNEL_H_
#define QORDA_COMMON_OUTPUT_CHANNEL_H_

#include <cstdint>
#include <string_view>

namespace qorda {

class OutputChannel {
 public:
  virtual ~OutputChannel() = default;
  // Sends the bytes complete and in order.  A file channel throws HostError
  // on a failed write; the printer waits.
  virtual void send(std::string_view bytes) = 0;
  void sendByte(uint8_t byte) {
    char c = static_cast<char>(byte);
    send(std::string_view(&c, 1));
  }
};

}  // namespace qorda

#endif  // QORDA_COMMON_OUTPUT_CHANNEL_H_
